# The web build: the game compiled by emscripten to WebAssembly. Configure it with emcmake, on
# libraries built by scripts/web-deps.sh and on the assets of a host build (artgen runs on the
# host only):
#
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_WEB=ON \
#     -DNIMBET_WEB_DEPS=<prefix> -DNIMBET_HOST_BUILD=build
#
# build-web/bin/nimbet.js then runs the headless game under node ('node bin/nimbet.js
# --headless ...'), on the real file system, with the host build's assets copied beside bin/.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "NIMBET_WEB wants emscripten's toolchain: configure with 'emcmake cmake'")
endif()

set(NIMBET_WEB_DEPS "$ENV{NIMBET_WEB_DEPS}" CACHE PATH "Prefix of the web build's libraries")
if(NOT NIMBET_WEB_DEPS)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(NIMBET_WEB_DEPS "$ENV{XDG_CACHE_HOME}/nimbet-web-deps" CACHE PATH "" FORCE)
  else()
    set(NIMBET_WEB_DEPS "$ENV{HOME}/.cache/nimbet-web-deps" CACHE PATH "" FORCE)
  endif()
endif()
if(NOT EXISTS "${NIMBET_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No web libraries in ${NIMBET_WEB_DEPS}: run scripts/web-deps.sh first")
endif()
set(NIMBET_HOST_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH
    "A host build whose assets/ the web build packs")
get_filename_component(NIMBET_HOST_BUILD "${NIMBET_HOST_BUILD}" ABSOLUTE BASE_DIR
                       "${PROJECT_SOURCE_DIR}")

# What the web build leaves out: the tools (they run on the host), the tests and benchmarks
# (they link host libraries), the window and GL back ends (the headless game draws nothing).
set(NIMBET_TESTS OFF CACHE BOOL "" FORCE)
set(NIMBET_BENCH OFF CACHE BOOL "" FORCE)
set(NIMBET_FUZZ OFF CACHE BOOL "" FORCE)
set(NIMBET_SANITIZE OFF CACHE BOOL "" FORCE)
set(NIMBET_GL OFF CACHE BOOL "" FORCE)

# The libraries come from the prefix only, never from the host.
list(PREPEND CMAKE_FIND_ROOT_PATH "${NIMBET_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${NIMBET_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${NIMBET_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The code throws and catches; libc++ 13 has only the experimental coroutine library, whose use
# clang 14 warns about.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Links the headless game for node: the real file system (so --assets, --data-dir and --script
# take host paths), a heap that grows, and the exit code of main.
function(nimbet_web_targets)
  target_link_options(nimbet PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1)
  # The game's assets, made by the host build.
  if(NOT EXISTS "${NIMBET_HOST_BUILD}/assets")
    message(FATAL_ERROR "${NIMBET_HOST_BUILD}/assets is missing: build the host build first")
  endif()
  add_custom_target(nimbet_web_assets ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${NIMBET_HOST_BUILD}/assets"
            "${CMAKE_BINARY_DIR}/assets"
    COMMENT "Copying the host build's assets"
    VERBATIM)
endfunction()
