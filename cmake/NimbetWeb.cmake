# The web build: the game compiled by emscripten to WebAssembly. Configure it with emcmake, on
# libraries built by scripts/web-deps.sh and on the assets of a host build (artgen runs on the
# host only):
#
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBET_WEB=ON \
#     -DNIMBET_WEB_DEPS=<prefix> -DNIMBET_HOST_BUILD=build
#
# build-web/bin/nimbet.js then runs the headless game under node ('node bin/nimbet.js
# --headless ...'), on the real file system, with the host build's assets copied beside bin/.
# With -DNIMBET_WEB_PAGE=ON (in a build folder of its own) the target nimbet_page makes the game's
# page instead: site/index.html, nimbet.js, nimbet.wasm and nimbet.data (the assets and the
# text font), a folder any static web server can serve (scripts/web-page.sh builds and serves it).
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

option(NIMBET_WEB_PAGE "Build the game's web page (WebGL 2) rather than the game for node" OFF)
option(NIMBET_WEB_TESTS "Build the tests that apply on the web, for node" OFF)

# What the web build leaves out: the tools (they run on the host), the tests and benchmarks
# (they link host libraries), and but for the page the window and GL back ends (the headless
# game draws nothing).
set(NIMBET_TESTS OFF CACHE BOOL "" FORCE)
set(NIMBET_BENCH OFF CACHE BOOL "" FORCE)
set(NIMBET_FUZZ OFF CACHE BOOL "" FORCE)
set(NIMBET_SANITIZE OFF CACHE BOOL "" FORCE)
set(NIMBET_GL ${NIMBET_WEB_PAGE} CACHE BOOL "" FORCE)

# The libraries come from the prefix only, never from the host.
list(PREPEND CMAKE_FIND_ROOT_PATH "${NIMBET_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${NIMBET_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${NIMBET_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Header-only pieces of the prefix (the GL declarations) serve every library.
include_directories(SYSTEM "${NIMBET_WEB_DEPS}/include")

# The code throws and catches; libc++ 13 has only the experimental coroutine library, whose use
# clang 14 warns about.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(NIMBET_WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# Links the headless game for node: the real file system (so --assets, --data-dir and --script
# take host paths), a heap that grows, and the exit code of main.
function(nimbet_web_targets)
  # The game's assets, made by the host build.
  if(NOT EXISTS "${NIMBET_HOST_BUILD}/assets")
    message(FATAL_ERROR "${NIMBET_HOST_BUILD}/assets is missing: build the host build first")
  endif()
  if(NIMBET_WEB_PAGE)
    nimbet_web_page()
    return()
  endif()
  target_link_options(nimbet PRIVATE ${NIMBET_WEB_NODE_LINK})
  if(NIMBET_WEB_TESTS)
    nimbet_web_tests()
  endif()
  add_custom_target(nimbet_web_assets ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${NIMBET_HOST_BUILD}/assets"
            "${CMAKE_BINARY_DIR}/assets"
    COMMENT "Copying the host build's assets"
    VERBATIM)
endfunction()

# The page: the game on a WebGL 2 canvas, SDL2 from the prefix (not emscripten's own), the data
# folder on IndexedDB, the host build's assets preloaded at /assets.
function(nimbet_web_page)
  set(page ${CMAKE_BINARY_DIR}/site)
  # The text fonts (IPA Gothic for Japanese, Open Sans for Latin script), each cut down to the
  # characters the game can show (IPA Gothic's 6 MB to some 90 KB), at the paths where the game
  # looks for them on Debian. The subsetter is Debian's python3-fonttools.
  set(fonts /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
            /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf)
  find_program(NIMBET_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  execute_process(COMMAND ${NIMBET_FONTTOOLS_PYTHON} -c "import fontTools.subset"
                  RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
  if(NOT NIMBET_FONTTOOLS_PYTHON OR no_fonttools)
    message(FATAL_ERROR "No fontTools for ${NIMBET_FONTTOOLS_PYTHON}: install python3-fonttools")
  endif()
  file(GLOB_RECURSE font_text_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json
       ${PROJECT_SOURCE_DIR}/shell/*.cpp ${PROJECT_SOURCE_DIR}/game/*.cpp
       ${PROJECT_SOURCE_DIR}/app/*.cpp)
  set(font_subsets)
  set(font_preloads)
  foreach(font ${fonts})
    if(NOT EXISTS ${font})
      message(FATAL_ERROR "${font} is missing: install fonts-ipafont-gothic and fonts-open-sans")
    endif()
    get_filename_component(font_name ${font} NAME)
    set(font_subset ${CMAKE_BINARY_DIR}/font/${font_name})
    add_custom_command(OUTPUT ${font_subset}
      COMMAND ${NIMBET_FONTTOOLS_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/web-font-subset.py ${font}
              ${font_subset}
      DEPENDS ${font} ${PROJECT_SOURCE_DIR}/scripts/web-font-subset.py ${font_text_sources}
      COMMENT "Cutting ${font_name} down to the game's characters"
      VERBATIM)
    list(APPEND font_subsets ${font_subset})
    list(APPEND font_preloads "--preload-file=${font_subset}@${font}")
  endforeach()
  add_custom_target(nimbet_page_font DEPENDS ${font_subsets})
  file(WRITE ${CMAKE_BINARY_DIR}/page-js-functions.json
       "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  add_executable(nimbet_page ${PROJECT_SOURCE_DIR}/app/web_page.cpp)
  target_link_libraries(nimbet_page PRIVATE nimbet_app_lib)
  nimbet_warnings(nimbet_page)
  set_target_properties(nimbet_page PROPERTIES OUTPUT_NAME nimbet RUNTIME_OUTPUT_DIRECTORY ${page}
                        SUFFIX .js)
  target_link_options(nimbet_page PRIVATE -sENVIRONMENT=web -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency,UTF8ToString]"
    # SDL2's page code calls these of emscripten's own JS library (named in a file: the '$' of
    # their names would not survive the build tool and the shell).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/page-js-functions.json"
    "--preload-file=${CMAKE_BINARY_DIR}/assets-web@/assets" ${font_preloads})
  # The packed assets follow the host build's, the music compressed to Ogg Vorbis (oggenc, from
  # Debian's vorbis-tools); a changed asset links the page again.
  find_program(NIMBET_OGGENC oggenc NO_CMAKE_FIND_ROOT_PATH)
  if(NOT NIMBET_OGGENC)
    message(FATAL_ERROR "No oggenc: install vorbis-tools")
  endif()
  add_custom_target(nimbet_page_assets
    COMMAND ${NIMBET_FONTTOOLS_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/web-assets.py
            "${NIMBET_HOST_BUILD}/assets" "${CMAKE_BINARY_DIR}/assets-web"
    COMMENT "Making the page's assets"
    VERBATIM)
  file(GLOB_RECURSE host_assets CONFIGURE_DEPENDS "${NIMBET_HOST_BUILD}/assets/*")
  set_property(TARGET nimbet_page APPEND PROPERTY LINK_DEPENDS ${host_assets} ${font_subsets})
  add_custom_command(OUTPUT ${page}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/shell.html ${page}/index.html
    DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html
    VERBATIM)
  add_custom_target(nimbet_page_html DEPENDS ${page}/index.html)
  add_dependencies(nimbet_page nimbet_page_html nimbet_page_font nimbet_page_assets)
endfunction()

# The tests that need neither the host's tools, GL nor processes of their own, for node: GoogleTest
# from Debian's source copy, each test program run by node (ctest --test-dir build-web).
function(nimbet_web_tests)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
  enable_testing()
  # Not here: the store's tests (they kill child processes), the shell's (its screen tests draw
  # with GL offscreen), the host's, input's, render's, audio's and ui's (SDL, GL, encoders).
  # The allocation counter some of them link comes first.
  foreach(dir support engine/core engine/resources engine/physics anim/model anim/io anim/bind
      anim/player game)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${dir} ${CMAKE_BINARY_DIR}/tests/${dir})
  endforeach()
endfunction()

# What the tests' folders call: one node program per folder, run whole.
function(nimbet_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  nimbet_warnings(${name})
  target_link_options(${name} PRIVATE ${NIMBET_WEB_NODE_LINK})
  # Left out on the web: musl's iconv converts from Shift_JIS but never to it (the game converts
  # nothing at run time); clang keeps the test's oversized scratch array out of the coroutine
  # frame it means to make too large to keep; and the emulated file system has no FIFOs or
  # devices to refuse (a FIFO made there opens as an empty file).
  set(skip KfEncoding.CharactersShiftJisCannotHoldBecomeQuestionMarks
      SequenceFramePoolTest.ReleaseGivesKeptBlocksBackAndTooLargeFramesAreNotKept
      RegularFile.ReadsOnlyARegularFileWithinItsLimit)
  list(JOIN skip ":" skip)
  add_test(NAME web.${name}
           COMMAND node --no-experimental-fetch $<TARGET_FILE:${name}> --gtest_filter=-${skip})
endfunction()
