#!/usr/bin/env bash
# Installs what is needed, builds the game (Release) and starts it. Extra arguments go to nimbet,
# e.g. ./run.sh --lang ja, or ./run.sh --headless --frames 600.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build nimbet
exec build/bin/nimbet "$@"
