# Build-time import of authoring files (*.kfanim.json) into .kfa assets.
#
# nimbet_import_assets(TARGET <name> OUTPUT_DIR <dir>
#                      [SOURCE_DIR <dir>] [FILES <json>...] [DEPENDS <target-or-file>...])
#
# Each <SOURCE_DIR>/<sub>/<n>.kfanim.json becomes <OUTPUT_DIR>/<sub>/<n>.kfa, and the PNGs it
# names are copied next to it (same relative paths), so the resources find them beside the asset.
# Without FILES the JSON files are globbed from SOURCE_DIR at configure time. For a folder that a
# generator writes at build time, list the files it makes in FILES (absolute, or relative to
# SOURCE_DIR) and name the generator target in DEPENDS. FILES without SOURCE_DIR land flat in
# OUTPUT_DIR. The kfimport target may be defined after this call.

set(NIMBET_ASSETS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(nimbet_import_assets)
  cmake_parse_arguments(A "" "TARGET;SOURCE_DIR;OUTPUT_DIR" "FILES;DEPENDS" ${ARGN})
  if(NOT A_TARGET OR NOT A_OUTPUT_DIR)
    message(FATAL_ERROR "nimbet_import_assets: TARGET and OUTPUT_DIR are required")
  endif()
  if(NOT A_SOURCE_DIR AND NOT A_FILES)
    message(FATAL_ERROR "nimbet_import_assets(${A_TARGET}): give SOURCE_DIR, FILES or both")
  endif()
  if(A_SOURCE_DIR)
    get_filename_component(A_SOURCE_DIR ${A_SOURCE_DIR} ABSOLUTE)
  endif()
  set(files ${A_FILES})
  set(glob_pngs)
  if(NOT files)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${A_SOURCE_DIR}/*.kfanim.json)
    file(GLOB_RECURSE glob_pngs CONFIGURE_DEPENDS ${A_SOURCE_DIR}/*.png)
  endif()

  set(outputs)
  foreach(f ${files})
    if(A_SOURCE_DIR AND NOT IS_ABSOLUTE ${f})
      set(f ${A_SOURCE_DIR}/${f})
    endif()
    if(A_SOURCE_DIR)
      file(RELATIVE_PATH rel ${A_SOURCE_DIR} ${f})
    else()
      get_filename_component(rel ${f} NAME)
    endif()
    string(REGEX REPLACE "\\.kfanim\\.json$" "" rel_base ${rel})
    if(rel_base STREQUAL rel)
      message(FATAL_ERROR "nimbet_import_assets(${A_TARGET}): ${f} is not a .kfanim.json file")
    endif()
    set(out ${A_OUTPUT_DIR}/${rel_base}.kfa)
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND $<TARGET_FILE:kfimport> ${f} ${out}
      COMMAND ${CMAKE_COMMAND} -DJSON=${f} -DOUT_DIR=${out_dir}
              -P ${NIMBET_ASSETS_CMAKE_DIR}/NimbetCopyImages.cmake
      DEPENDS ${f} kfimport ${NIMBET_ASSETS_CMAKE_DIR}/NimbetCopyImages.cmake
              ${glob_pngs} ${A_DEPENDS}
      COMMENT "Importing ${rel}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${A_TARGET} ALL DEPENDS ${outputs})
endfunction()
