# Copies the PNGs that an authoring file names to OUT_DIR, keeping their relative paths, each
# with its packed twin (name.tex beside name.png) when it has one.
# Run as: cmake -DJSON=<file.kfanim.json> -DOUT_DIR=<dir> -P NimbetCopyImages.cmake
# kfimport has already checked the file (paths are relative and never climb out with "..").
file(READ ${JSON} text)
get_filename_component(src_dir ${JSON} DIRECTORY)
get_filename_component(json_name ${JSON} NAME)
string(JSON count ERROR_VARIABLE err LENGTH "${text}" images)
if(err)
  set(count 0)
endif()
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path GET "${text}" images ${i} path)
    get_filename_component(dst_dir ${OUT_DIR}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${dst_dir})
    # Several authoring files may name one picture and be imported at once: each copies to a
    # file of its own and renames it into place, so no reader ever sees a half-copied PNG and
    # no two copies write into the same file.
    set(dst ${OUT_DIR}/${path})
    file(COPY_FILE ${src_dir}/${path} ${dst}.${json_name}.part)
    file(RENAME ${dst}.${json_name}.part ${dst})
    string(REGEX REPLACE "\\.png$" ".tex" packed ${path})
    if(NOT packed STREQUAL path AND EXISTS ${src_dir}/${packed})
      file(COPY_FILE ${src_dir}/${packed} ${OUT_DIR}/${packed}.${json_name}.part)
      file(RENAME ${OUT_DIR}/${packed}.${json_name}.part ${OUT_DIR}/${packed})
    endif()
  endforeach()
endif()
