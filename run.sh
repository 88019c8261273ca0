#!/usr/bin/env bash
# Installs what is needed, builds the game (Release) and starts it. Extra arguments go to nimbet,
# e.g. ./run.sh --lang ja, or ./run.sh --headless --frames 600.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# The compiler cache lives outside the clone, so a fresh clone on a warm machine builds warm.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-ccache}"
# Playing needs neither the tests nor the benchmarks (./test.sh builds those).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_TESTS=OFF -DNIMBET_BENCH=OFF >/dev/null
# Everything but the tests: the game, its tools and the generated assets.
ninja -C build
exec build/bin/nimbet "$@"
