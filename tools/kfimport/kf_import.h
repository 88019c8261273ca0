// kfimport: authoring JSON (*.kfanim.json) to a built KfAnimation and a .kfa asset.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "anim/model/kf_animation.h"

// Builds the animation that authoring text describes: every part through AddKeyFrame,
// CreateAttrValues(endFrame + 1), GetVertices of its picture size (Normal and Bound parts) and
// CalcUVs(0, 0, 0, 0) (every part but the root). Image paths are relative to base_dir; their
// width, height and bits per pixel come from the PNGs. Absent on any rule violation, with
// *error naming file_label, the part and the tag ("walk.kfanim.json: part 1 'body': POSX:
// key 2: keys out of order: frame 5 after 10").
std::shared_ptr<KfAnimation> KfImportText(std::string_view text, const std::string& file_label,
                                          const std::string& base_dir, std::string* error);

// KfImportText of a file; images are found beside it.
std::shared_ptr<KfAnimation> KfImportFile(const std::string& json_path, std::string* error);

// The whole tool: import json_path, encode it, check that the reader accepts the result and
// write it to out_path through a temporary file, so a failure never leaves a file at out_path.
// Returns the exit code (0, or 1 with *message set).
int RunKfImport(const std::string& json_path, const std::string& out_path, std::string* message);
