// artgen's jobs: the thirteen creature sets (g_1 .. g_13), the ending, the gauges, the UI atlas
// and the sounds.
#pragma once

#include <string>

#include "tools/artgen/art_output.h"

namespace artgen {

// True when a job has that name.
bool IsArtJob(const std::string& name);
// Runs every job in order, or only the one named, into out; sounds go under assets (none when
// it is empty). False with *error naming the job on a fault.
bool MakeArt(ArtOutput& out, const std::string& assets, const std::string& only,
             std::string* error);

}  // namespace artgen
