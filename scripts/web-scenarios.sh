#!/usr/bin/env bash
# Builds the web version of the headless game and runs every scenario script of tests/scenarios
# on it under node and on the native build, then compares each run's output (exit code and dump
# lines) byte for byte (but for the scripts that take a picture, which need GL). The closing
# line says how many scripts match: 'N passed, N failed, N skipped'.
#
#   scripts/web-scenarios.sh
#
# The native build is build/ (configured with the tests, when it is not yet), the web
# build is build-web/, and the libraries of the web build come from scripts/web-deps.sh (built
# once into a prefix outside the clone).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${NIMBET_WEB_JOBS:-6}"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-ccache}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Emscripten's optimiser runs node tools that load Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

prefix=$(scripts/web-deps.sh | tail -n 1)

echo "== native build" >&2
# The scenarios' small assets are made with the tests.
if ! grep -qs '^NIMBET_TESTS:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_TESTS=ON -DNIMBET_BENCH=OFF \
    >/dev/null
fi
# The game, its generated assets and the scenarios' small assets.
ninja -C build -j"$jobs" nimbet nimbet_art nimbet_content scenario_assets >/dev/null

echo "== web build" >&2
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_WEB=ON \
    -DNIMBET_WEB_DEPS="$prefix" -DNIMBET_HOST_BUILD="$PWD/build" >/dev/null
fi
ninja -C build-web -j"$jobs" nimbet nimbet_web_assets >/dev/null

# Both runs use the same data folders, whose paths appear in the dumps.
out=build-web/scenarios
rm -rf "$out"
echo "== scenarios, native" >&2
python3 scripts/scenario-dumps.py run build/bin/nimbet build/tests/scenarios/assets \
  build/assets "$out/work" "$out/native" >/dev/null
echo "== scenarios, web (node)" >&2
python3 scripts/scenario-dumps.py run --runner "node --no-experimental-fetch" \
  build-web/bin/nimbet.js build/tests/scenarios/assets build-web/assets "$out/work" "$out/web" \
  >/dev/null
# Node has no GL: the scripts that take a picture are left out.
python3 scripts/scenario-dumps.py compare --without-pictures "$out/native" "$out/web"
