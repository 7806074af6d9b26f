#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game in a window.
# KITE_SCREEN=tablet gives the tablet's screen (the phone's by default); KITE_DOCUMENTS
# moves the saved progress (default ~/.local/share/ringtoss).
set -euo pipefail
cd "$(dirname "$0")"

./tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${KITE_JOBS:-$(nproc)}"
exec ./build/release/app/ringtoss
