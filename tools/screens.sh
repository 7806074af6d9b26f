#!/usr/bin/env bash
# Writes a PNG of each screen at both sizes into build/screens/, named <screen>-<size>.png.
# The screen tests are the tests of the game's test programs whose names contain "Screens"
# (gtest filter *Screens*); each takes its picture only when KITE_SCREENSHOTS names a folder.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target game_tests game_launch_tests

out="$PWD/build/screens"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen KITE_SCREENSHOTS="$out"
# The host reads the screen once per process, so each size is a run of its own.
for size in phone tablet; do
  for program in game_tests game_launch_tests; do
    KITE_SCREEN="$size" "build/debug/tests/$program" --gtest_filter='*Screens*' --gtest_brief=1
  done
done
ls "$out"
