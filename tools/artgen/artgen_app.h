// artgen: draws every creature, gauge and screen picture of the game and writes the authoring
// files that the build imports, deterministically (the same inputs give the same bytes).
//
//   artgen --list content/resources.txt --out GEN_DIR --assets ASSET_ROOT [--only g_5]
//   artgen --contact-sheet OUT.png [--list ...] [--out ... --assets ...]
//   artgen --help
#pragma once

#include <string>
#include <vector>

namespace artgen {

// Runs the tool on its arguments (without the program name). Returns the exit code: 0, 1 when
// something cannot be made or the list names a resource that was not made, 2 for bad
// arguments; *message says why (or, for --help, holds the usage text).
int RunArtgen(const std::vector<std::string>& args, std::string* message);

}  // namespace artgen
