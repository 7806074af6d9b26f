#!/usr/bin/env bash
# Writes a PNG of each screen at both sizes into build/screens/, named <screen>-<size>.png.
# The screen tests are the game's tests whose names contain "Screens", and the play field's
# drawing tests; each takes its picture only when KITE_SCREENSHOTS names a folder.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "${KITE_JOBS:-$(nproc)}" --target game_tests game_launch_tests

out="$PWD/build/screens"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen KITE_SCREENSHOTS="$out"
filter='*Screens*:GameSceneDraw.*:GameSceneTabletDraw.*'

# The host reads the screen once per process, so every test runs in a process of its own,
# once with each screen as the starting one (a test that picks its own screen skips the other).
for program in game_tests game_launch_tests; do
  binary="build/debug/tests/$program"
  tests=$("$binary" --gtest_list_tests --gtest_filter="$filter" |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
  for size in phone tablet; do
    for test in $tests; do
      KITE_SCREEN="$size" "$binary" --gtest_filter="$test" --gtest_brief=1 >/dev/null
    done
  done
done
ls "$out"
