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
