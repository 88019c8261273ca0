#!/usr/bin/env bash
# The game's figures from a Release build: start to first frame (the process starting, the
# main scene built and one frame run, on a warm disk), and the peak memory of a ten-minute
# scripted session (taps, knock-downs and absorptions all along).
#   bench/game_figures.sh [BUILD_DIR]      (default: build)
set -euo pipefail
build="${1:-build}"
nimbet="$build/bin/nimbet"
[ -x "$nimbet" ] || { echo "game_figures: no $nimbet; build it first (./run.sh or ninja -C $build nimbet)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clock=638000000000000000

# Start to first frame: the median of 21 runs after a warm-up run, each on a fresh data folder.
"$nimbet" --headless --frames 1 --data-dir "$work/warm" --clock $clock >/dev/null 2>&1
times=()
for i in $(seq 21); do
  start=$(date +%s%N)
  "$nimbet" --headless --frames 1 --data-dir "$work/start$i" --clock $clock >/dev/null 2>&1
  times+=($(( ($(date +%s%N) - start) / 1000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 11p)
echo "start to first frame (headless, median of 21): $((median / 1000)).$(printf '%03d' $((median % 1000))) ms"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  start=$(date +%s%N)
  "$nimbet" --frames 1 --mute --data-dir "$work/window" --clock $clock >/dev/null 2>&1
  echo "start to first frame (window, one run): $(( ($(date +%s%N) - start) / 1000000 )) ms"
fi

# Ten minutes of play: every ten seconds a food is knocked down and absorbed where it lies.
script="$work/ten_minutes.script"
{
  echo "seconds 61"
  for i in $(seq 0 53); do
    slot=$((i % 10))
    printf 'tap-food %d\nseconds 1.5\ntap-food %d\nseconds 8.5\n' $slot $slot
  done
  echo "dump"
} >"$script"
/usr/bin/time -v "$nimbet" --headless --script "$script" --data-dir "$work/session" --clock $clock \
  >"$work/dump.json" 2>"$work/time.txt"
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
absorbed=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['data']['total_nimbet_count'])" "$work/dump.json")
echo "peak memory over a ten-minute scripted session: $((peak / 1024)) MB ($absorbed absorptions)"

# The window's drawn frames at 540x960 while playing, as scripts/web-page-figures.js measures the
# web page's: ten seconds after a second's settling, forty clicks on the field 250 ms apart. It
# needs Xvfb and xdotool (Debian's xvfb and xdotool) and draws with the machine's GL (software
# when LIBGL_ALWAYS_SOFTWARE=1, as in the browser's SwiftShader).
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
  for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display SDL_VIDEODRIVER=x11 "$nimbet" --frames 780 --mute --frame-times --screen 540x960 \
    --data-dir "$work/frames" --clock $clock >"$work/frames.out" 2>"$work/frames.txt" &
  game=$!
  window=""
  for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --pid $game 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  for i in $(seq 0 39); do
    DISPLAY=$display xdotool mousemove --window "$window" $((100 + (i % 5) * 80)) $((600 + (i / 5) % 4 * 60)) click 1 2>/dev/null || true
    sleep 0.25
  done
  wait $game || true
  echo "window at 540x960 while playing: $(sed -n 's/^frame times: //p' "$work/frames.txt") ($(grep -o 'absorbed [0-9]*' "$work/frames.out"))"
  kill $xvfb 2>/dev/null || true
fi
