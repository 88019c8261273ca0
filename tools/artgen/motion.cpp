/*
 * Builds the animation document of one rig. The constructor copies the rig's images and parts, the
 * writing calls add keys to those copies, and Finish returns a completed copy with the starting
 * keys filled in. Parts keep the rig's order, so one index serves both the rig and the document.
 * The rig is held by reference and must outlive the Motion.
 */
#include "tools/artgen/motion.h"

#include <cmath>

namespace artgen {
namespace {

int RoundPx(double v) {
  return static_cast<int>(std::lround(v));
}

// Puts a key on frame 0 when the list has none there.
void RestKey(PartDoc& p, const std::string& tag, Json v, Ease e) {
  auto it = p.keys.find(tag);
  // Looks at the first key alone, so the list has to be in frame order. A list starting at frame 8
  // gains a key at 0; one starting at 0 keeps its own value.
  if (it != p.keys.end() && !it->second.empty() && it->second.front().t == 0) return;
  p.SetKey(tag, 0, std::move(v), e);
}

}  // namespace

Motion::Motion(const Rig& rig, std::string name, int end_frame) : rig_(rig) {
  doc_.name = std::move(name);
  doc_.end_frame = end_frame;
  doc_.images = rig.images();
  for (const RigPart& p : rig.parts()) doc_.parts.push_back(p.doc);
}

PartDoc* Motion::Part(const std::string& role) {
  int i = rig_.Index(role);
  return i < 0 ? nullptr : &doc_.parts[static_cast<std::size_t>(i)];
}

void Motion::Move(const std::string& role, int t, double dx, double dy, Ease e) {
  PartDoc* p = Part(role);
  if (!p) return;
  const RigPart& r = rig_.parts()[static_cast<std::size_t>(rig_.Index(role))];
  // The key is absolute and the sum is rounded, not the offset: rest 100 with dx 2.6 stores 103.
  p->SetKey("POSX", t, RoundPx(r.x + dx), e);
  p->SetKey("POSY", t, RoundPx(r.y + dy), e);
}

void Motion::MoveY(const std::string& role, int t, double dy, Ease e) {
  PartDoc* p = Part(role);
  if (!p) return;
  const RigPart& r = rig_.parts()[static_cast<std::size_t>(rig_.Index(role))];
  p->SetKey("POSY", t, RoundPx(r.y + dy), e);
}

void Motion::Turn(const std::string& role, int t, double degrees, Ease e) {
  PartDoc* p = Part(role);
  if (!p) return;
  const RigPart& r = rig_.parts()[static_cast<std::size_t>(rig_.Index(role))];
  // A turn of 30 is stored as -30 on a mirrored part, because flipping the part does not reverse
  // its own rotation.
  p->SetKey("ANGL", t, r.mirrored ? -degrees : degrees, e);
}

void Motion::Scale(const std::string& role, int t, double sx, double sy, Ease e) {
  PartDoc* p = Part(role);
  if (!p) return;
  p->SetKey("SCAX", t, sx, e);
  p->SetKey("SCAY", t, sy, e);
}

void Motion::Fade(const std::string& role, int t, double alpha, Ease e) {
  if (PartDoc* p = Part(role)) p->SetKey("TRAN", t, alpha, e);
}

void Motion::Cell(const std::string& role, int t, int n) {
  PartDoc* p = Part(role);
  if (!p) return;
  const RigPart& r = rig_.parts()[static_cast<std::size_t>(rig_.Index(role))];
  // The key moves the picture window down the strip: n = 2 with a stride of 64 stores 128. Step
  // keeps parts of two cells from showing between keys.
  p->SetKey("IMGY", t, n * r.cell_stride, Ease::Step);
}

void Motion::Show(const std::string& role, int t, bool visible) {
  if (PartDoc* p = Part(role)) p->SetKey("HIDE", t, !visible, Ease::Step);
}

void Motion::Prio(const std::string& role, int t, int prio) {
  if (PartDoc* p = Part(role)) p->SetKey("PRIO", t, prio, Ease::Step);
}

void Motion::Tint(const std::string& role, int t, Rgb c, double rate, Ease e) {
  PartDoc* p = Part(role);
  if (!p) return;
  // Clamped before scaling, so a channel stays within 0 to 255; a rate of 0.5 becomes 128.
  auto ch = [](double v) { return RoundPx(std::fmin(1.0, std::fmax(0.0, v)) * 255.0); };
  Json value{{"target", "Overall"},
             {"op", "Mix"},
             {"colors", Json::array({Json::array({ch(c.r), ch(c.g), ch(c.b), ch(rate)})})}};
  // Any easing other than Step is stored as Linear.
  p->SetKey("PCOL", t, value, e == Ease::Step ? Ease::Step : Ease::Linear);
}

AnimDoc Motion::Finish() const {
  AnimDoc doc = doc_;
  for (std::size_t i = 0; i < doc.parts.size(); ++i) {
    PartDoc& p = doc.parts[i];
    const RigPart& r = rig_.parts()[i];
    // Needed on every drawn part: DrawAnimFrame takes a missing HIDE track as hidden.
    RestKey(p, "HIDE", !r.visible, Ease::Step);
    if (p.type == "Root") {
      // The root's position keys move the whole creature relative to frame 0.
      if (p.HasKeys("POSX")) RestKey(p, "POSX", 0, Ease::Smooth);
      if (p.HasKeys("POSY")) RestKey(p, "POSY", 0, Ease::Smooth);
      if (p.HasKeys("ANGL")) RestKey(p, "ANGL", 0.0, Ease::Smooth);
      continue;
    }
    RestKey(p, "POSX", r.x, Ease::Smooth);
    RestKey(p, "POSY", r.y, Ease::Smooth);
    RestKey(p, "PRIO", r.prio, Ease::Step);
    if (r.mirrored) RestKey(p, "FLPH", true, Ease::Step);
    // Optional tracks get a neutral start only if the motion uses them. A fade whose first key is
    // at frame 10 thus starts from a key of 1 on frame 0.
    if (p.HasKeys("ANGL")) RestKey(p, "ANGL", 0.0, Ease::Smooth);
    if (p.HasKeys("SCAX")) RestKey(p, "SCAX", 1.0, Ease::Smooth);
    if (p.HasKeys("SCAY")) RestKey(p, "SCAY", 1.0, Ease::Smooth);
    if (p.HasKeys("TRAN")) RestKey(p, "TRAN", 1.0, Ease::Smooth);
    if (p.HasKeys("IMGY")) RestKey(p, "IMGY", 0, Ease::Step);
    if (p.HasKeys("PCOL")) {
      // At rate 0 the white mixes in nothing, so a tint starts from the part's own colours.
      Json none{{"target", "Overall"},
                {"op", "Mix"},
                {"colors", Json::array({Json::array({255, 255, 255, 0})})}};
      RestKey(p, "PCOL", none, Ease::Linear);
    }
  }
  return doc;
}

}  // namespace artgen
