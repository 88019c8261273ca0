#!/usr/bin/env bash
# The web page's figures: the download (each file and in all, raw and gzipped) and, in headless
# Chromium, start to first frame and the display frame time while playing
# (scripts/web-page-figures.js). Builds the page first; installs what scripts/web-page-check.sh
# installs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-page.sh --build-only
site=build-web/page/site
total=0
total_gz=0
for f in index.html nimbet.js nimbet.wasm nimbet.data; do
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9c "$site/$f" | wc -c)
  total=$((total + raw))
  total_gz=$((total_gz + gz))
  printf 'download: %-12s %9d bytes, %9d gzipped\n' "$f" "$raw" "$gz"
done
printf 'download: %-12s %9d bytes, %9d gzipped\n' "in all" "$total" "$total_gz"
if [ ! -d build-web/node/node_modules/playwright-core ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix build-web/node --no-audit --no-fund \
    --silent playwright-core >/dev/null
fi
port="${NIMBET_WEB_CHECK_PORT:-8765}"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" \
  >build-web/page/server.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
NODE_PATH=build-web/node/node_modules node scripts/web-page-figures.js "http://127.0.0.1:$port/"
