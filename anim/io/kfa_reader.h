// Reads .kfa assets, validating everything: a damaged or hostile file gives absent and one
// error naming the byte offset, never a crash or an out-of-bounds read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "anim/model/kf_animation.h"

struct KfaReadOptions {
  // Off only for fuzzing the structure checks behind the checksum.
  bool verify_checksum = true;
  // Called for every image of an asset that read without fault, in image order, before the
  // asset is handed out: where an image gets what it is drawn with (see LoadKfaAsset). The
  // images are read-only once the asset is out.
  std::function<void(KfImageFile&)> bind_image = nullptr;
};

// The animation held by .kfa bytes, with every part linked to its animation and image.
// Textures and materials are not loaded (see bind_image and LoadKfaAsset). Absent on any fault,
// with *error set to the fault and its offset ("truncated at byte 812").
std::shared_ptr<KfAnimation> DecodeKfa(std::span<const uint8_t> bytes, std::string* error,
                                       const KfaReadOptions& options = {});

// True for an image path that stays inside the asset's folder: relative, '/'-separated, no
// empty, "." or ".." pieces ("g_1.png", "img/g_1.png").
bool KfaIsSafeImagePath(std::string_view path);

// Reads and decodes a .kfa file. On any fault logs one error line naming the file and the
// byte offset ("kfa: g_1_walk_run_kfa.kfa: truncated at byte 812") and returns absent.
std::shared_ptr<KfAnimation> ReadKfaFile(const std::string& path,
                                         const KfaReadOptions& options = {});
