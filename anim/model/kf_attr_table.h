// The animation attributes, one row each, in KfKeyAttr number order (the numbers are stored in
// assets: rows never move). Every list of the attributes is made from this table: their
// numbers, flags and names, the descriptor catalogue, a part resource's key lists, value
// arrays and accessors, the asset reader's bounds, the per-frame records and the asset dump.
// An attribute is one row; the reader and the writer walk the same rows.
//
// KF_ATTRIBUTES(X) calls X(Name, Tag, Value, Cast, Answer, Absent, Before, Range, Record,
// Field) once per row:
//   Name    the KfKeyAttr member; a part resource holds NameKeys and NameValues and answers
//           Name(frame)
//   Tag     the four-letter tag of the authoring data and of the dump
//   Value   the KfKeyValueType member: what the keys hold
//   Cast    the KfKeyCastType member; with Value it gives the value kind (KfKindOf)
//   Answer  the type Name(frame) gives: int32_t, float, bool, or Object (a pointer to the
//           asset's value object, which callers do not change)
//   Absent  the answer when the attribute has no keys
//   Before  what a frame before the first key reads: First (the first key's value) or Absent
//   Range   integers in an asset: Any, Plain (within the importer's bound of plain integers:
//           positions and priorities) or Coord (within the bound of pixel coordinates)
//   Record  where the per-frame records keep the value: Pose (KfFrameValues::Field), Angle
//           (the sine and cosine of half of it), Flag (the bit KfFrameValues::Field), Shown
//           (the bits kHide and kBeforeFirstHide), Offset (KfOffsetFrame::Field), Color
//           (KfColorFrame), or None (read from the resource when wanted)
//   Field   the field or bit Record names; _ where it names none
#pragma once

// clang-format off
#define KF_ATTRIBUTES(X)                                                                        \
  X(PosX,          "POSX", Data,    Int,    int32_t, 0,       First,  Plain, Pose,   posX)       \
  X(PosY,          "POSY", Data,    Int,    int32_t, 0,       First,  Plain, Pose,   posY)       \
  X(Angle,         "ANGL", Data,    Degree, float,   0.0f,    First,  Any,   Angle,  _)          \
  X(ScaleX,        "SCAX", Data,    Float,  float,   1.0f,    First,  Any,   Pose,   scaleX)     \
  X(ScaleY,        "SCAY", Data,    Float,  float,   1.0f,    First,  Any,   Pose,   scaleY)     \
  X(Trans,         "TRAN", Data,    Float,  float,   1.0f,    First,  Any,   Pose,   trans)      \
  X(Prio,          "PRIO", Data,    Int,    float,   0,       First,  Plain, Pose,   prio)       \
  X(FlipH,         "FLPH", Param,   Bool,   bool,    false,   First,  Any,   Flag,   kFlipH)     \
  X(FlipV,         "FLPV", Param,   Bool,   bool,    false,   First,  Any,   Flag,   kFlipV)     \
  X(Hide,          "HIDE", Param,   Bool,   bool,    true,    Absent, Any,   Shown,  _)          \
  X(PartsCol,      "PCOL", Color,   Other,  Object,  nullptr, Absent, Any,   Color,  _)          \
  X(PartsPal,      "PALT", Palette, Other,  Object,  nullptr, First,  Any,   None,   _)          \
  X(Vertex,        "VERT", Vertex,  Other,  Object,  nullptr, First,  Any,   None,   _)          \
  X(User,          "UDAT", User,    Other,  Object,  nullptr, First,  Any,   None,   _)          \
  X(Sound,         "SNDF", Sound,   Other,  Object,  nullptr, First,  Any,   None,   _)          \
  X(ImageOffsetX,  "IMGX", Data,    Int,    int32_t, 0,       First,  Coord, Offset, imgOfsX)    \
  X(ImageOffsetY,  "IMGY", Data,    Int,    int32_t, 0,       First,  Coord, Offset, imgOfsY)    \
  X(ImageOffsetW,  "IMGW", Data,    Int,    int32_t, 0,       First,  Coord, Offset, imgOfsW)    \
  X(ImageOffsetH,  "IMGH", Data,    Int,    int32_t, 0,       First,  Coord, Offset, imgOfsH)    \
  X(OriginOffsetX, "ORFX", Data,    Int,    int32_t, 0,       First,  Coord, Offset, originOfsX) \
  X(OriginOffsetY, "ORFY", Data,    Int,    int32_t, 0,       First,  Coord, Offset, originOfsY)
// clang-format on

// The Before column: what a frame before the attribute's first key reads.
enum class KfAttrBefore { First, Absent };

// The Range column: the bound of an attribute's integers in an asset.
enum class KfAttrRange { Any, Plain, Coord };

// The value kind of a row (KfKindOf, kf_key_frame.h).
#define KF_ATTR_KIND(Value, Cast) KfKindOf<KfKeyValueType::Value, KfKeyCastType::Cast>
// The type a row's accessor answers.
#define KF_ATTR_ANSWER(Answer, Value, Cast) KF_ATTR_ANSWER_##Answer(KF_ATTR_KIND(Value, Cast))
#define KF_ATTR_ANSWER_int32_t(Kind) int32_t
#define KF_ATTR_ANSWER_float(Kind) float
#define KF_ATTR_ANSWER_bool(Kind) bool
#define KF_ATTR_ANSWER_Object(Kind) const Kind*
