#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and play; with --test, also what the
# tests, benchmarks, fuzzers and format check add. Skips what is already installed.
set -euo pipefail

with_tests=0
for a in "$@"; do
  case "$a" in
    --test) with_tests=1 ;;
    *) echo "install-deps: unknown option '$a' (only --test)" >&2; exit 2 ;;
  esac
done

# Building and playing: the compiler and build tools, the engine's libraries (LZ4 for the
# stored pictures), the software GL driver for offscreen screenshots, the fonts (Open Sans for
# English and Spanish, IPA Gothic for Japanese), and what the asset generator draws with.
play_packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsqlite3-dev libpng-dev liblz4-dev nlohmann-json3-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libogg-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 libgl-dev libegl-dev
  fonts-open-sans fonts-ipafont-gothic
  libcairo2-dev libpango1.0-dev
)
# Testing adds the test and benchmark frameworks (and the picture decoders the texture benchmark
# compares), python3 for the command-line checks, clang-format for the format check and clang
# with libFuzzer for the fuzz smoke run.
test_packages=(
  git python3 libgtest-dev libgmock-dev libbenchmark-dev libspng-dev libqoi-dev clang clang-format
)

sudo=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo="sudo"; fi
updated=0

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

install() {
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; then
    echo "install-deps: missing packages ($*) and no root or sudo to install them" >&2
    exit 1
  fi
  echo "install-deps: installing $*"
  export DEBIAN_FRONTEND=noninteractive
  if [ $updated -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  $sudo apt-get install -y -qq --no-install-recommends "$@"
}

wanted=("${play_packages[@]}")
[ $with_tests -eq 1 ] && wanted+=("${test_packages[@]}")
mapfile -t missing < <(missing_of "${wanted[@]}")
install "${missing[@]}"

if [ $with_tests -eq 1 ]; then
  # libFuzzer and clang's sanitizer runtime come in packages named by LLVM's major version:
  # take the version of the clang that is installed, whatever the distribution's release.
  llvm=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n1)
  if [ -z "$llvm" ]; then
    echo "install-deps: cannot tell clang's version from 'clang --version'" >&2
    exit 1
  fi
  mapfile -t missing < <(missing_of "libfuzzer-$llvm-dev" "libclang-rt-$llvm-dev")
  install "${missing[@]}"
fi
