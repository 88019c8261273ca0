// libFuzzer target: the .kfa reader on arbitrary bytes, checksum skipped so the structure
// checks behind it are what gets explored. A file the reader accepts is walked the way a
// player reads it, so a check the reader misses shows up as an out-of-bounds read here.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "anim/io/kfa_reader.h"
#include "anim/model/kf_part_res.h"

namespace {

void Walk(const KfPartRes& p, int32_t f) {
  volatile float sink = 0;
  // Summed in 64 bits: eight int32 values the reader accepts may add up past an int's range.
  const int64_t ints = int64_t{p.PosX(f)} + p.PosY(f) + p.ImageOffsetX(f) + p.ImageOffsetY(f) +
                       p.ImageOffsetW(f) + p.ImageOffsetH(f) + p.OriginOffsetX(f) +
                       p.OriginOffsetY(f);
  sink = sink + static_cast<float>(ints);
  sink = sink + p.Angle(f) + p.ScaleX(f) + p.ScaleY(f) + p.Trans(f) + p.Prio(f);
  sink = sink + (p.FlipH(f) ? 1 : 0) + (p.FlipV(f) ? 1 : 0) + (p.Hide(f) ? 1 : 0);
  if (const auto* c = p.PartsCol(f)) {
    size_t need = c->Target == KfColorBlendTarget::Vertex    ? 4
                  : c->Target == KfColorBlendTarget::Overall ? 1
                                                             : 0;
    for (size_t i = 0; i < need; ++i) sink = sink + c->Colors.at(i).A;
  }
  if (const auto* v = p.Vertex(f)) {
    for (size_t i = 0; i < 4; ++i) sink = sink + static_cast<float>(v->Vertices.at(i).X);
  }
  if (const auto* u = p.User(f)) {
    if (u->IsRect) sink = sink + static_cast<float>(u->Rect.value().Left);
    if (u->IsPoint) sink = sink + static_cast<float>(u->Point.value().X);
    if (u->IsString) sink = sink + static_cast<float>(u->String.value().size());
  }
  if (const auto* pal = p.PartsPal(f)) sink = sink + static_cast<float>(pal->Page);
  if (const auto* s = p.Sound(f)) sink = sink + s->Volume;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto anim = DecodeKfa(std::span<const uint8_t>(data, size), &error,
                        KfaReadOptions{.verify_checksum = false});
  if (!anim) {
    if (error.find(" at byte ") == std::string::npos) __builtin_trap();
    return 0;
  }
  for (const auto& part : anim->PartList) {
    if (part->MyId != 0 && !part->imageFile) __builtin_trap();
    if (part->Type == KfPartType::Normal && part->UVs.size() != 4) __builtin_trap();
    const int32_t frames = part->FrameNum < 64 ? part->FrameNum : 64;
    for (int32_t f = 0; f < frames; ++f) Walk(*part, f);
    Walk(*part, part->FrameNum - 1);
    Walk(*part, part->FrameNum + 5);
  }
  return 0;
}
