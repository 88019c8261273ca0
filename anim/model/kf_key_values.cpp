/*
 * Blends the colour, palette and vertex key values between two keys, and writes all five
 * structured kinds as debug text. Each blend overwrites the object it is called on and returns it.
 * For colours and vertices that object's own entry count sets how many entries are blended, so it
 * must be sized first, as FreshLike does. User data and sound have no blend here, only text.
 */
#include "anim/model/kf_key_values.h"

#include <memory>

#include "anim/model/kf_interpolation.h"
#include "engine/core/log.h"

namespace {

// Interpolation reads element i of both keys for every i below the receiver's count.
void RequireCount(size_t need, size_t start, size_t end, const char* what) {
  // Longer keys pass and their extra entries are ignored; a need of 0 passes with any keys, so an
  // empty receiver stays empty.
  if (start < need || end < need) {
    throw KfTypeError(std::string(what) + ": keys hold " + std::to_string(start) + " and " +
                      std::to_string(end) + " entries, " + std::to_string(need) + " needed");
  }
}

template <class List>
std::string ListText(const List& items) {
  std::string s = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) s += ", ";
    s += "{" + items[i].ToString() + "}";
  }
  return s + "]";
}

std::string Bool(bool b) {
  return b ? "True" : "False";
}

}  // namespace

// --- KfColorBlendKeyValue ---

KfColorBlendKeyValue::KfColorBlendKeyValue(int32_t colorsNum)
    : Colors(colorsNum > 0 ? static_cast<size_t>(colorsNum) : 0) {}

std::shared_ptr<KfColorBlendKeyValue> KfColorBlendKeyValue::FreshLike(
    const KfColorBlendKeyValue& like) {
  return std::make_shared<KfColorBlendKeyValue>(static_cast<int32_t>(like.Colors.size()));
}

KfColorBlendKeyValue& KfColorBlendKeyValue::Interpolate(const KfCurveParams& curve, float time,
                                                        const KfColorBlendKeyValue& start,
                                                        const KfColorBlendKeyValue& end,
                                                        int32_t startTime, int32_t endTime) {
  if (start.Target == KfColorBlendTarget::None && end.Target == KfColorBlendTarget::None) {
    engine::Log::Error("Must not come here.");
    return *this;
  }
  const size_t n = Colors.size();
  // Checked before the first write, so keys that are too short raise with the receiver unchanged.
  RequireCount(n, start.Colors.size(), end.Colors.size(), "KfColorBlendKeyValue");
  for (size_t i = 0; i < n; ++i) {
    Colors[i].Interpolate(curve, time, start.Colors[i], end.Colors[i], startTime, endTime);
  }
  // A key without a target lends only its alpha: the colour stays the other key's.
  auto keepRgb = [&](const KfColorBlendKeyValue& from) {
    // Replaces the RGB just blended above and leaves the blended alpha in place, so this has to
    // run after the blending loop.
    for (size_t i = 0; i < n; ++i) {
      Colors[i].R = from.Colors[i].R;
      Colors[i].G = from.Colors[i].G;
      Colors[i].B = from.Colors[i].B;
    }
  };
  if (start.Target != KfColorBlendTarget::None) {
    if (end.Target == KfColorBlendTarget::None) keepRgb(start);
    // Target and operation cannot be blended, so they switch: start's hold while time is below 1,
    // end's from 1 on.
    const KfColorBlendKeyValue& from = time < 1.0f ? start : end;
    Target = from.Target;
    Operation = from.Operation;
  } else {
    // Start has no target here, so end's RGB, target and operation apply from the first frame,
    // whatever the time, and only alpha travels.
    keepRgb(end);
    Target = end.Target;
    Operation = end.Operation;
  }
  return *this;
}

std::string KfColorBlendKeyValue::ToString() const {
  return "Target: " + KfEnumText(Target) + ", Operation: " + KfEnumText(Operation) +
         ", Colors: " + ListText(Colors);
}

// --- KfPaletteKeyValue ---

KfPaletteKeyValue& KfPaletteKeyValue::Interpolate(const KfCurveParams& curve, float time,
                                                  const KfPaletteKeyValue& start,
                                                  const KfPaletteKeyValue& end, int32_t startTime,
                                                  int32_t endTime) {
  // The flag travels as 0 or 1 so that the curve decides when it flips: going linearly from off to
  // on, time 0.25 gives 0.25 and stays off, 0.5 gives 0.5 and turns on.
  const float use = KfInterpolation::Interpolate(curve, time, start.Use ? 1.0f : 0.0f,
                                                 end.Use ? 1.0f : 0.0f, startTime, endTime);
  Use = use >= 0.5f;
  // The int32_t arguments select the truncating overload: page 1 to 4 at linear time 0.5 gives
  // 2.5, stored as 2.
  Page = KfInterpolation::Interpolate(curve, time, start.Page, end.Page, startTime, endTime);
  // The byte overload answers a float, which is cut to 8 bits here. A curve that overshoots the
  // byte range wraps instead of clamping: 258.4 becomes 2.
  Block = KfTruncToByte(
      KfInterpolation::Interpolate(curve, time, start.Block, end.Block, startTime, endTime));
  return *this;
}

std::string KfPaletteKeyValue::ToString() const {
  return "Use: " + Bool(Use) + ", Page: " + std::to_string(Page) +
         ", Block: " + std::to_string(Block);
}

// --- KfVertexKeyValue ---

KfVertexKeyValue::KfVertexKeyValue(int32_t verticesNum)
    : Vertices(verticesNum > 0 ? static_cast<size_t>(verticesNum) : 0) {}

std::shared_ptr<KfVertexKeyValue> KfVertexKeyValue::FreshLike(const KfVertexKeyValue& like) {
  return std::make_shared<KfVertexKeyValue>(static_cast<int32_t>(like.Vertices.size()));
}

KfVertexKeyValue& KfVertexKeyValue::Interpolate(const KfCurveParams& curve, float time,
                                                const KfVertexKeyValue& start,
                                                const KfVertexKeyValue& end, int32_t startTime,
                                                int32_t endTime) {
  const size_t n = Vertices.size();
  RequireCount(n, start.Vertices.size(), end.Vertices.size(), "KfVertexKeyValue");
  // Runs the key's curve once over 0 to 1 to get the share of the way covered. If the curve gives
  // 0.25, a corner going from X 0 to 8 stands at 2; a curve of type None gives 0, so the corners
  // stay at start.
  const float rate = KfInterpolation::Interpolate(curve, time, 0.0f, 1.0f, startTime, endTime);
  // Every corner moves on its straight line, paced by the key's curve.
  KfCurveParams linear;
  linear.Type = KfInterpolationType::Linear;
  for (size_t i = 0; i < n; ++i) {
    // The rate stands in for time and already carries the easing, hence the linear curve: passing
    // the key's own curve would apply the easing twice.
    Vertices[i].Interpolate(linear, rate, start.Vertices[i], end.Vertices[i], startTime, endTime);
  }
  return *this;
}

std::string KfVertexKeyValue::ToString() const {
  return "Vertices: " + ListText(Vertices);
}

// --- KfUserDataKeyValue ---

std::string KfUserDataKeyValue::ToString() const {
  // Flags and values are printed independently, so a flag that is set without its value shows as
  // True beside null.
  return "IsNum: " + Bool(IsNum) + ", Num: " + std::to_string(Num) + ", IsRect: " + Bool(IsRect) +
         ", Rect: " + (Rect ? "{" + Rect->ToString() + "}" : std::string("null")) +
         ", IsPoint: " + Bool(IsPoint) +
         ", Point: " + (Point ? "{" + Point->ToString() + "}" : std::string("null")) +
         ", IsString: " + Bool(IsString) + ", String: " + (String ? *String : std::string("null"));
}

// --- KfSoundKeyValue ---

std::string KfSoundKeyValue::ToString() const {
  // The byte fields widen to int in std::to_string, so they print as numbers, not characters.
  return "Flags: " + KfEnumText(Flags) + ", SoundId: " + std::to_string(SoundId) +
         ", NoteOn: " + std::to_string(NoteOn) + ", Volume: " + std::to_string(Volume) +
         ", LoopNum: " + std::to_string(LoopNum) + ", UserData: " + std::to_string(UserData);
}
