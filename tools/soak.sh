#!/usr/bin/env bash
# The long soak: the monkey of the soak test over every screen for 200000 stepped frames (or
# the count given), in the debug build. It prints the peak resident memory and the memory
# after the first level loaded and at the end of the longest-playing launch, and fails when
# memory grew after the first level. KITE_SOAK_SEED picks another run of gestures.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-200000}
./tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "${KITE_JOBS:-$(nproc)}" --target app_play_tests
# Mesa rasterizes on the calling thread: its rasterizer threads, outpaced by frames stepped
# faster than real time, hold about 1.4 GB of their own, which would hide the game's memory.
SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 KITE_SOAK_FRAMES="$frames" \
    build/debug/tests/app_play_tests --gtest_filter='Soak.*' | grep -E '^soak:|^\[|Failure|Expected|Which is'
