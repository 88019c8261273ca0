#!/usr/bin/env bash
# Builds the game's web page and serves it on 127.0.0.1 (./run.sh --web runs this).
#
#   scripts/web-page.sh [--build-only] [--port N]
#
# The page is build-web/page/site/: index.html, nimbet.js, nimbet.wasm and nimbet.data. Any
# static web server can serve that folder as it is (over https, or http on localhost, for the
# saves on IndexedDB). The assets come from the native build (build/), the libraries from
# scripts/web-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port="${NIMBET_WEB_PORT:-8000}"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "web-page: unknown option '$1' (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
jobs="${NIMBET_WEB_JOBS:-6}"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-ccache}"
# Emscripten's optimiser runs node tools that load Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

scripts/install-deps.sh
prefix=$(scripts/web-deps.sh | tail -n 1)
# The page's font is cut down with Debian's fontTools, its music compressed with oggenc.
missing=()
for p in python3-fonttools vorbis-tools; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

echo "== the assets (native build)" >&2
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_TESTS=OFF -DNIMBET_BENCH=OFF \
    >/dev/null
fi
ninja -C build -j"$jobs" nimbet_art nimbet_content >/dev/null

echo "== the page" >&2
if [ ! -f build-web/page/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web/page -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_WEB=ON \
    -DNIMBET_WEB_PAGE=ON -DNIMBET_WEB_DEPS="$prefix" -DNIMBET_HOST_BUILD="$PWD/build" >/dev/null
fi
ninja -C build-web/page -j"$jobs" nimbet_page >/dev/null
site=build-web/page/site
echo "web-page: built $site" >&2
[ $serve -eq 1 ] || exit 0
echo "web-page: serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
