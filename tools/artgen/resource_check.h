// The resource list against what artgen made: every listed animation, atlas, sprite and (with
// a sound synthesiser and an asset folder) clip must be there, nothing listed as absent may be,
// and everything made must be listed.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/art_output.h"
#include "tools/artgen/resource_list.h"

namespace artgen {

// False with *error naming the line or the resource that disagrees.
bool CheckResourceList(const std::vector<ResourceEntry>& list, const ArtOutput& out,
                       const std::string& assets, std::string* error);

}  // namespace artgen
