/*
 * Turns one tag's JSON key list into typed key frames on a part. The part's own list for the tag
 * fixes the value kind at compile time; Value then hands the JSON to the reader for that kind, and
 * ReadCurve handles the optional curve. The readers share no state: they take the place to name in
 * a message and throw through it at the first fault, so a caller never receives a half-checked
 * value. Colour counts are compared once the whole list has been added, since that rule spans
 * keys.
 */
#include "tools/kfimport/kf_import_keys.h"

#include <memory>
#include <optional>

#include "anim/io/kfa_format.h"
#include "anim/model/kf_key_attr_desc.h"
#include "anim/model/kf_part_res.h"

using nlohmann::json;

namespace {

// This is 16777216, 2 to the 24th; up to this magnitude a float holds whole numbers exactly.
constexpr int64_t kMax = kKfImportMaxMagnitude;

// When the curve is an object, its type is required, while the four numbers are optional and keep
// the defaults of KfCurveParams when absent.
std::optional<KfCurveParams> ReadCurve(const KfImportPlace& at, const json& key) {
  const json* c = KfImportMember(key, "curve");
  // Omitted: a curve of type None; null: no curve at all.
  if (!c) return KfCurveParams{};
  if (c->is_null()) return std::nullopt;
  KfImportExpectObject(at, *c, "curve");
  KfImportKnownMembers(at, *c, kKfImportCurve);
  KfCurveParams curve;
  curve.Type =
      KfImportEnum<KfInterpolationType>(at, KfImportRequired(at, *c, "type"), "curve type");
  // Paired by index with names below, so both arrays must keep the same order.
  float* fields[] = {&curve.StartT, &curve.StartV, &curve.EndT, &curve.EndV};
  const char* names[] = {"startT", "startV", "endT", "endV"};
  for (int i = 0; i < 4; ++i) {
    if (const json* m = KfImportMember(*c, names[i]))
      *fields[i] = KfImportNumber(at, *m, std::string("curve ") + names[i]);
  }
  return curve;
}

// The range check throws before the cast, so the cast loses nothing as long as lo and hi
// themselves fit in 32 bits.
int32_t Int(const KfImportPlace& at, const json& v, std::string_view what, int64_t lo = -kMax,
            int64_t hi = kMax) {
  return static_cast<int32_t>(KfImportInteger(at, v, what, lo, hi));
}

// The range is symmetric: a bound of INT32_MAX accepts -2147483647 but not -2147483648. The bound
// is 64 bits wide, so negating it cannot overflow.
KfPoint Point(const KfImportPlace& at, const json& v, std::string_view what, int64_t bound) {
  KfImportExpectArray(at, v, what, 2);
  return KfPoint(Int(at, v[0], what, -bound, bound), Int(at, v[1], what, -bound, bound));
}

std::shared_ptr<KfColorBlendKeyValue> ColorBlend(const KfImportPlace& at, const json& v) {
  KfImportExpectObject(at, v, "value");
  KfImportKnownMembers(at, v, kKfImportBlend);
  auto c = std::make_shared<KfColorBlendKeyValue>();
  c->Target = KfImportEnum<KfColorBlendTarget>(at, KfImportRequired(at, v, "target"), "target");
  c->Operation = KfImportEnum<KfColorBlendOperation>(at, KfImportRequired(at, v, "op"), "op");
  const json& colors = KfImportRequired(at, v, "colors");
  KfImportExpectArray(at, colors, "colors");
  // Checked before the loop, so an oversized list is refused without building its colours.
  if (colors.size() > kKfaMaxColors) at.Fail("too many colors");
  for (const json& rgba : colors) {
    KfImportExpectArray(at, rgba, "color", 4);
    c->Colors.emplace_back(Int(at, rgba[0], "color", 0, 255), Int(at, rgba[1], "color", 0, 255),
                           Int(at, rgba[2], "color", 0, 255), Int(at, rgba[3], "color", 0, 255));
  }
  // A minimum, not an exact count: Vertex with 3 colours fails and with 5 passes, Overall needs
  // one, and other targets accept an empty list.
  const size_t needed = c->Target == KfColorBlendTarget::Vertex    ? 4
                        : c->Target == KfColorBlendTarget::Overall ? 1
                                                                   : 0;
  if (c->Colors.size() < needed)
    at.Fail("target " + std::string(KfEnumName(c->Target)) + " needs " + std::to_string(needed) +
            " colors");
  return c;
}

std::shared_ptr<KfPaletteKeyValue> Palette(const KfImportPlace& at, const json& v) {
  KfImportExpectObject(at, v, "value");
  KfImportKnownMembers(at, v, kKfImportPalette);
  auto p = std::make_shared<KfPaletteKeyValue>();
  p->Use = KfImportBool(at, KfImportRequired(at, v, "use"), "use");
  p->Page = Int(at, KfImportRequired(at, v, "page"), "page", INT32_MIN, INT32_MAX);
  // The range 0 to 255 makes the narrowing to a byte lossless.
  p->Block = static_cast<uint8_t>(Int(at, KfImportRequired(at, v, "block"), "block", 0, 255));
  return p;
}

std::shared_ptr<KfVertexKeyValue> Vertex(const KfImportPlace& at, const json& v) {
  KfImportExpectArray(at, v, "value", 4);
  auto vert = std::make_shared<KfVertexKeyValue>();
  for (const json& p : v) vert->Vertices.push_back(Point(at, p, "corner", kMax));
  return vert;
}

// The four members are independent: an object may carry several, or none, and each one present
// sets its own flag beside its value.
std::shared_ptr<KfUserDataKeyValue> UserData(const KfImportPlace& at, const json& v) {
  KfImportExpectObject(at, v, "value");
  KfImportKnownMembers(at, v, kKfImportUser);
  auto u = std::make_shared<KfUserDataKeyValue>();
  if (const json* m = KfImportMember(v, "num")) {
    u->IsNum = true;
    u->Num = Int(at, *m, "num", INT32_MIN, INT32_MAX);
  }
  if (const json* m = KfImportMember(v, "rect")) {
    KfImportExpectArray(at, *m, "rect", 4);
    u->IsRect = true;
    u->Rect = KfRect(Int(at, (*m)[0], "rect", INT32_MIN, INT32_MAX),
                     Int(at, (*m)[1], "rect", INT32_MIN, INT32_MAX),
                     Int(at, (*m)[2], "rect", INT32_MIN, INT32_MAX),
                     Int(at, (*m)[3], "rect", INT32_MIN, INT32_MAX));
  }
  if (const json* m = KfImportMember(v, "point")) {
    u->IsPoint = true;
    u->Point = Point(at, *m, "point", INT32_MAX);
  }
  if (const json* m = KfImportMember(v, "string")) {
    u->IsString = true;
    u->String = KfImportString(at, *m, "string");
    // The limit counts bytes, not characters, so non-ASCII text reaches it sooner.
    if (u->String->size() > kKfaMaxStringBytes) at.Fail("string is too long");
  }
  return u;
}

std::shared_ptr<KfSoundKeyValue> Sound(const KfImportPlace& at, const json& v) {
  KfImportExpectObject(at, v, "value");
  KfImportKnownMembers(at, v, kKfImportSound);
  auto s = std::make_shared<KfSoundKeyValue>();
  // The range 0 to 7 admits any combination of the three lowest bits and refuses higher ones.
  s->Flags = static_cast<KfSoundKeyFlags>(Int(at, KfImportRequired(at, v, "flags"), "flags", 0, 7));
  uint8_t* bytes[] = {&s->SoundId, &s->NoteOn, &s->Volume, &s->LoopNum};
  const char* names[] = {"soundId", "noteOn", "volume", "loopNum"};
  for (int i = 0; i < 4; ++i)
    *bytes[i] = static_cast<uint8_t>(Int(at, KfImportRequired(at, v, names[i]), names[i], 0, 255));
  // Read without Int, whose result is a signed 32-bit number: values from 2147483648 to 4294967295
  // are valid here and would not fit.
  s->UserData = static_cast<uint32_t>(
      KfImportInteger(at, KfImportRequired(at, v, "userData"), "userData", 0, UINT32_MAX));
  return s;
}

// The stored value of a key of kind T.
template <class T>
KfStored<T> Value(const KfImportPlace& at, const json& v) {
  // The branch is chosen at compile time because the return types differ: bool, int32_t and float
  // are stored directly, the other kinds as a newly made shared object.
  if constexpr (std::is_same_v<T, bool>) {
    return KfImportBool(at, v, "value");
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return Int(at, v, "value");
  } else if constexpr (std::is_same_v<T, float>) {
    return KfImportNumber(at, v, "value");
  } else if constexpr (std::is_same_v<T, KfColorBlendKeyValue>) {
    return ColorBlend(at, v);
  } else if constexpr (std::is_same_v<T, KfPaletteKeyValue>) {
    return Palette(at, v);
  } else if constexpr (std::is_same_v<T, KfVertexKeyValue>) {
    return Vertex(at, v);
  } else if constexpr (std::is_same_v<T, KfUserDataKeyValue>) {
    return UserData(at, v);
  } else if constexpr (std::is_same_v<T, KfSoundKeyValue>) {
    return Sound(at, v);
  } else {
    static_assert(std::is_same_v<T, KfPoint>, "no authoring form for this kind");
    // The assertion depends on T, so it stops the build only when a key kind without a branch
    // above is instantiated.
    return std::make_shared<KfPoint>(Point(at, v, "value", kMax));
  }
}

// Interpolation reads every colour index of both keys, and a target of Vertex spreads to the
// frames between keys, so every colour blend key of a part has as many colours.
void CheckColorCounts(const KfImportPlace& at, const std::vector<KfColorBlendKeyFrame>& keys) {
  // Starts at 1 because key 0 is the reference; an empty list or a single key passes. With counts
  // 4, 4, 1 the report names key 2.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].Value->Colors.size() != keys[0].Value->Colors.size()) {
      KfImportPlace k = at;
      k.key = static_cast<int>(i);
      k.Fail("has " + std::to_string(keys[i].Value->Colors.size()) + " colors, key 0 has " +
             std::to_string(keys[0].Value->Colors.size()) + "; all keys need as many");
    }
  }
}

}  // namespace

// Keys are added as they are read, so after a throw the part still holds those before the faulty
// one and should not be used further.
void KfImportKeys(KfImportPlace at, KfKeyAttr attr, const json& keys, KfPartRes& part) {
  const KfKeyAttrDesc* desc = KfKeyAttrDescManager::GetById(attr);
  KfImportExpectArray(at, keys, "key list");
  part.VisitAttr(attr, [&](const auto& list, const auto&) {
    using Key = typename std::decay_t<decltype(list)>::value_type;
    using T = typename Key::ValueKind;
    // One below the lowest accepted frame, so a first key on frame 0 passes both order tests.
    // Frames 0, 10, 5 fail at key 2 with "frame 5 after 10".
    int64_t previous = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
      // A copy, so that at keeps naming the whole list for the colour check after the loop.
      KfImportPlace k = at;
      k.key = static_cast<int>(i);
      const json& key = keys[i];
      KfImportExpectObject(k, key, "key");
      KfImportKnownMembers(k, key, kKfImportKey);
      const int64_t t = KfImportInteger(k, KfImportRequired(k, key, "t"), "t", 0, kKfaMaxKeyTime);
      if (t == previous) k.Fail("two keys on frame " + std::to_string(t));
      if (t < previous)
        k.Fail("keys out of order: frame " + std::to_string(t) + " after " +
               std::to_string(previous));
      previous = t;
      // The language does not fix the order in which these arguments are evaluated, so when both
      // value and curve are faulty, either may be the one reported.
      Key frame(static_cast<int32_t>(t), Value<T>(k, KfImportRequired(k, key, "v")),
                ReadCurve(k, key), desc->ValueType);
      part.AddKeyFrame(attr, frame);
    }
    // Reads the part's list rather than the JSON, so key numbers in its message match the file
    // only if the list was empty at the start.
    if constexpr (std::is_same_v<Key, KfColorBlendKeyFrame>) CheckColorCounts(at, list);
  });
}
