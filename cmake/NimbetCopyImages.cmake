# Copies the PNGs that an authoring file names to OUT_DIR, keeping their relative paths.
# Run as: cmake -DJSON=<file.kfanim.json> -DOUT_DIR=<dir> -P NimbetCopyImages.cmake
# kfimport has already checked the file (paths are relative and never climb out with "..").
file(READ ${JSON} text)
get_filename_component(src_dir ${JSON} DIRECTORY)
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
    file(COPY_FILE ${src_dir}/${path} ${OUT_DIR}/${path} ONLY_IF_DIFFERENT)
  endforeach()
endif()
