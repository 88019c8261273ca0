// Writes a built KfAnimation as a .kfa asset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "anim/model/kf_animation.h"

// The .kfa bytes of a built animation (every part filled by CreateAttrValues). Absent, with
// *error naming the part and attribute, when the animation holds something the format cannot
// carry: a structured key or slot without its value object, a UV or corner list that is not
// 4 long, more parts, images, keys or text than the format's bounds.
std::optional<std::vector<uint8_t>> EncodeKfa(const KfAnimation& anim, std::string* error);

// Writes bytes to path through a temporary file in the same folder and a rename, so a
// failure never leaves a partial file at path. False with *error on failure.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* error);
