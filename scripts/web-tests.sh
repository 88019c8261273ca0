#!/usr/bin/env bash
# Builds for node (build-web/tests) the tests of the engine core, resources and physics, the
# animation runtime and the game rules, and runs them with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${NIMBET_WEB_JOBS:-6}"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-ccache}"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
prefix=$(scripts/web-deps.sh | tail -n 1)
# The web build packs the native build's assets, so it wants them made.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_TESTS=OFF -DNIMBET_BENCH=OFF \
    >/dev/null
fi
ninja -C build -j"$jobs" nimbet_art nimbet_content >/dev/null
if [ ! -f build-web/tests/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web/tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_WEB=ON \
    -DNIMBET_WEB_TESTS=ON -DNIMBET_WEB_DEPS="$prefix" -DNIMBET_HOST_BUILD="$PWD/build" >/dev/null
fi
ninja -C build-web/tests -j"$jobs" >/dev/null
ctest --test-dir build-web/tests --output-on-failure -j"$jobs"
