#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"

./tools/deps.sh
export SDL_VIDEODRIVER=offscreen
jobs=${KITE_JOBS:-$(nproc)}

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
