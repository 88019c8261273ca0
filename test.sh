#!/usr/bin/env bash
# Installs what is needed, builds, runs every test; then builds and runs the tests again with
# AddressSanitizer + UndefinedBehaviorSanitizer, the fuzz smoke run under clang, and the web
# build: its scenarios and unit tests under node, its page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --test

jobs=$(nproc)
# The compiler cache lives outside the clone, so a fresh clone on a warm machine builds warm.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths inside the clone are hashed relative to it, so a clone in another folder hits too.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# The test programs share a precompiled header; ccache caches its users only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# Rendering tests use SDL's offscreen driver and Mesa's software rasteriser; audio is silent.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1

echo "== build (Release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_TESTS=ON -DNIMBET_BENCH=ON >/dev/null
ninja -C build
echo "== layering"
scripts/check-layering.sh build
echo "== format"
scripts/check-format.sh
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
# Line tables only (-g1): readable sanitizer reports at a third less compile time.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DNIMBET_SANITIZE=ON -DNIMBET_BENCH=OFF >/dev/null
# fontconfig keeps its caches to the end of the process (artgen draws text with it).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# The runtime's hook on __tls_get_addr misreads a dynamic thread-local block that starts 16 bytes
# into a page (the GL driver has such blocks), and the leak scan then crashes; without the hook
# the blocks are still scanned (tests/sanitizer/dynamic_tls_check.cpp shows both).
sanitizer_runtime=intercept_tls_get_addr=0
export ASAN_OPTIONS=$sanitizer_runtime
ninja -C build/asan
echo "== tests under the sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:$sanitizer_runtime UBSAN_OPTIONS=print_stacktrace=1
run="$PWD/build/asan/sanitizer-run.xml"
if ! ctest --test-dir build/asan --output-on-failure -j"$jobs" --output-junit "$run"; then
  # Should the leak checker's own scan still crash at a process's end after a test ran cleanly,
  # only the tests that failed that way, and reported no fault, run once more.
  scripts/leak-checker-crashes.py "$run"
  echo "== the leak checker crashed, not the tests: running those tests once more"
  ctest --test-dir build/asan --output-on-failure --rerun-failed
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz smoke run (clang, libFuzzer + sanitizers)"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBET_FUZZ=ON \
    -DNIMBET_SANITIZE=ON -DNIMBET_BENCH=OFF -DNIMBET_GL=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  ninja -C build/fuzz fuzz_all
  ctest --test-dir build/fuzz --output-on-failure -L fuzz
fi
export NIMBET_WEB_JOBS="$jobs"
echo "== web build (emscripten): the scenarios and the unit tests under node"
# The web build's libraries are built once into a prefix outside the clone, like the compiler
# cache; the dumps under node must match the native build's byte for byte.
scripts/web-scenarios.sh
scripts/web-tests.sh
echo "== the web page in headless Chromium"
scripts/web-page-check.sh
echo "== all tests passed"
