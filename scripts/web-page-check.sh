#!/usr/bin/env bash
# Builds the game's web page and plays it in headless Chromium (scripts/web-page-check.js):
# installs Debian's chromium and playwright-core from npm (into build-web/, with no browser
# download of its own) when missing. Screenshots land in build-web/page/shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-page.sh --build-only
if ! command -v chromium >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends chromium >/dev/null
fi
if [ ! -d build-web/node/node_modules/playwright-core ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix build-web/node --no-audit --no-fund \
    --silent playwright-core >/dev/null
fi
port="${NIMBET_WEB_CHECK_PORT:-8765}"
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page/site \
  >build-web/page/server.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
mkdir -p build-web/page/shots
NODE_PATH=build-web/node/node_modules node scripts/web-page-check.js \
  "http://127.0.0.1:$port/index.html" build-web/page/shots
