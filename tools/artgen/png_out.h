// Writing artgen's output files. Parent folders are created; a file whose bytes would not
// change is left alone, so a rerun does not make the build import it again.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

bool WriteSurfacePng(cairo_surface_t* surface, const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace artgen
