#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_mixer with its stb Vorbis decoder only,
# FreeType, libpng, zlib, LZ4, SQLite, and libogg with libvorbis for the engine's own Ogg decoder)
# from Debian's source packages with Debian's emscripten, into a prefix outside the clone, and
# prints that prefix on its last line. A prefix that is complete for this recipe is reused as it
# is.
#
#   scripts/web-deps.sh [PREFIX]      (default: $NIMBET_WEB_DEPS or the cache folder below)
#
# Installs what it needs with apt-get (emscripten, the tools to unpack and configure sources) and
# adds a deb-src twin of the system's Debian source list, which 'apt-get source' needs.
set -euo pipefail

# Raised whenever what is built, or how, changes: an older prefix is then built anew.
recipe=6
prefix="${1:-${NIMBET_WEB_DEPS:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/nimbet-web-deps}}"
jobs="${NIMBET_WEB_JOBS:-6}"
stamp="$prefix/.complete"
want="recipe $recipe"

libs=(libSDL2.a libSDL2_mixer.a libfreetype.a libpng16.a libz.a liblz4.a libsqlite3.a libogg.a
  libvorbis.a libvorbisfile.a pkgconfig/sdl2.pc pkgconfig/SDL2_mixer.pc pkgconfig/freetype2.pc
  pkgconfig/libpng16.pc pkgconfig/zlib.pc pkgconfig/liblz4.pc pkgconfig/sqlite3.pc
  pkgconfig/vorbisfile.pc)
complete() {
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] || return 1
  local l
  for l in "${libs[@]}"; do [ -f "$prefix/lib/$l" ] || return 1; done
  [ -f "$prefix/include/nlohmann/json.hpp" ] &&
    [ -f "$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ] &&
    [ -f "$prefix/include/GL/glcorearb.h" ]
}
# One build of a prefix at a time: a second caller waits, then finds it complete.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if complete; then
  echo "web-deps: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=600)

# The toolchain and what unpacking and configuring the sources take (tclsh makes SQLite's
# single-file source; the JSON headers and the GL declarations are headers only and taken from
# the host packages).
packages=(emscripten dpkg-dev tcl cmake ninja-build make python3 pkg-config nlohmann-json3-dev
  libgl-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-deps: installing ${missing[*]}" >&2
  $sudo apt-get "${apt_opts[@]}" update -qq
  $sudo apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# 'apt-get source' reads deb-src entries: a twin of each Debian deb entry, made once.
if ! apt-cache showsrc zlib 2>/dev/null | grep -q '^Package:'; then
  twin=/etc/apt/sources.list.d/nimbet-deb-src
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$twin.sources" ] || continue
    sed -n '/^Types:.*\bdeb\b/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/'
    echo
  done | $sudo tee "$twin.sources" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee "$twin.list" >/dev/null || true
  fi
  $sudo apt-get "${apt_opts[@]}" update -qq
fi

# -O2 runs node tools that load Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

rm -rf "$prefix"
mkdir -p "$prefix"/{include,lib/pkgconfig,src}
src="$prefix/src"
cflags="-O2"

fetch() {  # unpacks Debian's source package $1 into $src, prints its folder
  (cd "$src" && apt-get source -qq "$1" >/dev/null 2>&1) || {
    echo "web-deps: apt-get source $1 failed" >&2
    exit 1
  }
  local d
  d=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$2*" | head -n1)
  [ -n "$d" ] || { echo "web-deps: no source folder for $1" >&2; exit 1; }
  echo "$d"
}

cmake_build() {  # source folder, then extra CMake arguments
  local dir="$1"
  shift
  emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/configure.log" 2>&1 ||
    { tail -n 40 "$dir/configure.log" >&2; exit 1; }
  ninja -C "$dir/build-web" -j"$jobs" install >"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log" >&2; exit 1; }
}

# zlib: its CMake wants a folder Debian's tarball lacks, so its C files are compiled directly.
echo "web-deps: zlib" >&2
z=$(fetch zlib zlib-)
(
  cd "$z"
  mkdir -p build-web
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do
    emcc $cflags -DHAVE_UNISTD_H -c "$c.c" -o "build-web/$c.o"
  done
  emar rcs "$prefix/lib/libz.a" build-web/*.o
  cp zlib.h zconf.h "$prefix/include/"
  version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' zlib.h)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/zlib.pc"
)

# LZ4 (the packed pictures): its two C files, compiled directly.
echo "web-deps: LZ4" >&2
lz4=$(fetch lz4 lz4-)
(
  cd "$lz4"
  mkdir -p build-web
  for c in lz4 lz4hc; do emcc $cflags -c "lib/$c.c" -o "build-web/$c.o"; done
  emar rcs "$prefix/lib/liblz4.a" build-web/*.o
  cp lib/lz4.h lib/lz4hc.h "$prefix/include/"
  version=$(sed -n 's/^#define LZ4_VERSION_\(MAJOR\|MINOR\|RELEASE\) *\([0-9]*\).*/\2/p' lib/lz4.h |
    paste -sd.)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: lz4\nDescription: LZ4 compression library\nVersion: %s\nLibs: -L${libdir} -llz4\nCflags: -I${includedir}\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/liblz4.pc"
)

echo "web-deps: libpng" >&2
png=$(fetch libpng1.6 libpng1.6-)
cmake_build "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include"

echo "web-deps: FreeType" >&2
ft=$(fetch freetype freetype-)
# On the zlib above: without one, FreeType compiles in a copy of its own, whose symbols clash.
cmake_build "$ft" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# The engine decodes Ogg Vorbis clips itself, with libvorbisfile. libogg's CMake finds no 16-bit
# type under emscripten, so both are compiled directly, with libogg's type header written here.
echo "web-deps: libogg, libvorbis" >&2
ogg=$(fetch libogg libogg-)
vorbis=$(fetch libvorbis libvorbis-)
pc() {  # name, version, libraries, requires
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: %s\nDescription: %s\nVersion: %s\nRequires: %s\nLibs: -L${libdir} %s\nCflags: -I${includedir}\n' \
    "$prefix" "$1" "$1" "$2" "$4" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}
(
  cd "$ogg"
  mkdir -p "$prefix/include/ogg" build-web
  sed -e 's/@INCLUDE_INTTYPES_H@/0/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/0/' \
    -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' include/ogg/config_types.h.in \
    >"$prefix/include/ogg/config_types.h"
  cp include/ogg/ogg.h include/ogg/os_types.h "$prefix/include/ogg/"
  for c in bitwise framing; do emcc $cflags -I"$prefix/include" -c "src/$c.c" -o "build-web/$c.o"; done
  emar rcs "$prefix/lib/libogg.a" build-web/*.o
  version=${ogg##*-}
  pc ogg "$version" -logg ""
)
(
  cd "$vorbis"
  mkdir -p "$prefix/include/vorbis" build-web
  for c in analysis bitrate block codebook envelope floor0 floor1 info lookup lpc lsp mapping0 \
      mdct psy registry res0 sharedbook smallft synthesis window; do
    emcc $cflags -I"$prefix/include" -Iinclude -Ilib -c "lib/$c.c" -o "build-web/$c.o"
  done
  emcc $cflags -I"$prefix/include" -Iinclude -Ilib -c lib/vorbisfile.c -o build-web/vorbisfile.o
  emar rcs "$prefix/lib/libvorbis.a" $(ls build-web/*.o | grep -v vorbisfile.o)
  emar rcs "$prefix/lib/libvorbisfile.a" build-web/vorbisfile.o
  cp include/vorbis/codec.h include/vorbis/vorbisfile.h "$prefix/include/vorbis/"
  version=${vorbis##*-}
  pc vorbis "$version" -lvorbis ogg
  pc vorbisfile "$version" -lvorbisfile vorbis
)

echo "web-deps: SDL2" >&2
sdl=$(fetch libsdl2 libsdl2-2)
cmake_build "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF

echo "web-deps: SDL2_mixer" >&2
mix=$(fetch libsdl2-mixer libsdl2-mixer-)
cmake_build "$mix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON
# Its CMake writes a pkg-config file for a shared library only.
version=${mix##*-}
version=${version%%+*}
printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: SDL2_mixer\nDescription: mixer library for SDL\nVersion: %s\nRequires: sdl2\nLibs: -L${libdir} -lSDL2_mixer\nCflags: -I${includedir}/SDL2\n' \
  "$prefix" "$version" >"$prefix/lib/pkgconfig/SDL2_mixer.pc"

# SQLite: its configure and 'make sqlite3.c' make the single-file source with host tools; the
# web build has one thread.
echo "web-deps: SQLite" >&2
sq=$(fetch sqlite3 sqlite3-)
(
  cd "$sq"
  mkdir -p build-web
  cd build-web
  ../configure --disable-tcl >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
  make -j"$jobs" sqlite3.c sqlite3.h >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h "$prefix/include/"
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${libdir} -lsqlite3\nCflags: -I${includedir}\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/sqlite3.pc"
)

# nlohmann's JSON is header-only: the host package's headers serve the web build as they are,
# and its CMake files find them relative to where they lie.
cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
# The renderer declares GL through the Khronos core header, which emscripten lacks (its
# khrplatform.h serves it).
mkdir -p "$prefix/include/GL"
cp /usr/include/GL/glcorearb.h "$prefix/include/GL/"

# The sources are not needed once built.
rm -rf "$src"
echo "$want" >"$stamp"
complete || { echo "web-deps: $prefix is incomplete after the build" >&2; exit 1; }
echo "web-deps: built $prefix" >&2
echo "$prefix"
