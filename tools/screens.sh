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

# A case made for a screen runs in a process of its own when the program runs on the other one,
# so one run of each program takes both sizes.
for program in game_tests game_launch_tests; do
  "build/debug/tests/$program" --gtest_filter="$filter" --gtest_brief=1 >/dev/null
done
ls "$out"
