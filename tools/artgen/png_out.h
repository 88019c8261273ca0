// Writing artgen's output files. Parent folders are created; a file whose bytes would not
// change is left alone, so a rerun does not make the build import it again.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

bool WriteSurfacePng(cairo_surface_t* surface, const std::string& path);
// A picture the game loads: the PNG at path, and beside it its packed twin (name.tex), which
// holds the very RGBA bytes the PNG decodes to.
bool WriteSurfacePicture(cairo_surface_t* surface, const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace artgen
