#!/usr/bin/env bash
# Installs what is needed, builds the game (Release) and starts it. Extra arguments go to nimbet,
# e.g. ./run.sh --lang ja, or ./run.sh --headless --frames 600. ./run.sh --web builds the game's
# web page instead and serves it on 127.0.0.1 (scripts/web-page.sh).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  exec scripts/web-page.sh "$@"
fi
scripts/install-deps.sh
# The compiler cache lives outside the clone, so a fresh clone on a warm machine builds warm.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-ccache}"
# Playing needs neither the tests nor the benchmarks (./test.sh builds those).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_TESTS=OFF -DNIMBET_BENCH=OFF >/dev/null
# Everything but the tests: the game, its tools and the generated assets.
ninja -C build
# Without a display there is no window to open: a bot plays the headless demo instead.
video="${SDL_VIDEODRIVER:-}"
reason=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  reason="DISPLAY and WAYLAND_DISPLAY are unset"
elif [ "$video" = offscreen ] || [ "$video" = dummy ]; then
  reason="SDL_VIDEODRIVER=$video"
fi
if [ -n "$reason" ]; then
  case " $* " in
    *" --headless "* | *" --demo"* | *" --help "* | *" -h "*) ;;
    *)
      echo "run.sh: no display ($reason), so no window: running the headless demo instead, which writes its screenshots into build/demo/."
      exec build/bin/nimbet --demo build/demo "$@"
      ;;
  esac
fi
exec build/bin/nimbet "$@"
