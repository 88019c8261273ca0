/*
 * Writes a loaded animation as one JSON document: header fields, image records, then the parts
 * with their stored fields, geometry and values per frame. KfDumpAsset walks the asset and hands
 * one writer down through the helpers. A helper appends either one whole value or whole members,
 * so the order of calls is the order of the output and each Begin needs its End. For frame values,
 * a switch built from the attribute list calls the matching accessor, and the accessor's return
 * type then selects the WriteValue overload, which decides the JSON shape.
 */
#include "tools/kfdump/kf_dump.h"

#include "anim/model/kf_animation.h"
#include "anim/model/kf_key_attr_desc.h"
#include "anim/model/kf_part_res.h"
#include "tools/kfdump/kfdump_json.h"

namespace {

// The overloads of WriteValue take what the accessors return. Pointers convert to bool, so an
// accessor returning a pointer type without an overload of its own could still compile and print
// true or false.
void WriteValue(KfdumpJsonWriter& j, const KfColorBlendKeyValue* v) {
  // A frame without a value prints null, which keeps one array element for each frame.
  if (!v) return j.Null();
  j.BeginObject();
  j.Key("target");
  j.String(KfEnumText(v->Target));
  j.Key("op");
  j.String(KfEnumText(v->Operation));
  j.Key("colors");
  j.BeginArray();
  for (const KfColorRef& c : v->Colors) {
    j.BeginArray();
    for (int ch : {c.R, c.G, c.B, c.A}) j.Int(ch);
    j.EndArray();
  }
  j.EndArray();
  j.EndObject();
}

// Page and block are printed whatever the use flag says, unlike user data, where the flags decide
// which members appear.
void WriteValue(KfdumpJsonWriter& j, const KfPaletteKeyValue* v) {
  if (!v) return j.Null();
  j.BeginObject();
  j.Key("use");
  j.Bool(v->Use);
  j.Key("page");
  j.Int(v->Page);
  j.Key("block");
  j.Int(v->Block);
  j.EndObject();
}

void WritePoint(KfdumpJsonWriter& j, const KfPoint& p) {
  j.BeginArray();
  j.Int(p.X);
  j.Int(p.Y);
  j.EndArray();
}

void WriteValue(KfdumpJsonWriter& j, const KfVertexKeyValue* v) {
  if (!v) return j.Null();
  j.BeginArray();
  for (const KfPoint& p : v->Vertices) WritePoint(j, p);
  j.EndArray();
}

// Only the members whose Is... flag is set, as in the authoring file.
void WriteValue(KfdumpJsonWriter& j, const KfUserDataKeyValue* v) {
  if (!v) return j.Null();
  j.BeginObject();
  // With only IsNum set and Num 3 the result is {"num":3}; with no flag set it is {}, which stays
  // distinct from the null of a missing value.
  if (v->IsNum) {
    j.Key("num");
    j.Int(v->Num);
  }
  // The flag and the pointer are both tested, so a flag set without its data drops the member
  // instead of dereferencing null. Point and string follow the same rule.
  if (v->IsRect && v->Rect) {
    j.Key("rect");
    j.BeginArray();
    for (int32_t e : {v->Rect->Left, v->Rect->Top, v->Rect->Right, v->Rect->Bottom}) j.Int(e);
    j.EndArray();
  }
  if (v->IsPoint && v->Point) {
    j.Key("point");
    WritePoint(j, *v->Point);
  }
  if (v->IsString && v->String) {
    j.Key("string");
    j.String(*v->String);
  }
  j.EndObject();
}

void WriteValue(KfdumpJsonWriter& j, const KfSoundKeyValue* v) {
  if (!v) return j.Null();
  j.BeginObject();
  j.Key("flags");
  // The flags go out as one combined number, not as names.
  j.Int(static_cast<int32_t>(v->Flags));
  const std::pair<const char*, int64_t> fields[] = {{"soundId", v->SoundId},
                                                    {"noteOn", v->NoteOn},
                                                    {"volume", v->Volume},
                                                    {"loopNum", v->LoopNum},
                                                    {"userData", v->UserData}};
  for (const auto& [name, value] : fields) {
    j.Key(name);
    j.Int(value);
  }
  j.EndObject();
}

void WriteValue(KfdumpJsonWriter& j, int32_t v) {
  j.Int(v);
}
void WriteValue(KfdumpJsonWriter& j, float v) {
  j.Float(v);
}
void WriteValue(KfdumpJsonWriter& j, bool v) {
  j.Bool(v);
}

// The accessor's answer at frame f, written by its type.
void WriteFrameValue(KfdumpJsonWriter& j, const KfPartRes& p, KfKeyAttr attr, int32_t f) {
// Each listed attribute becomes one case that calls the accessor of the same name, so an attribute
// added to KF_ATTRIBUTES is dumped as soon as WriteValue accepts its type.
#define KF_ATTR_DUMP(Name, ...) \
  case KfKeyAttr::Name:         \
    return WriteValue(j, p.Name(f));
  switch (attr) {
    KF_ATTRIBUTES(KF_ATTR_DUMP)  // 0 to 20
    default:
      return j.Null();
  }
#undef KF_ATTR_DUMP
}

void WriteGeometry(KfdumpJsonWriter& j, const KfPartRes& p) {
  j.Newline();
  j.Key("uvs");
  // An empty list prints null rather than [], here and for orgVertices below.
  if (p.UVs.empty()) {
    j.Null();
  } else {
    j.BeginArray();
    for (const engine::Vector2& uv : p.UVs) {
      j.BeginArray();
      j.Float(uv.x);
      j.Float(uv.y);
      j.EndArray();
    }
    j.EndArray();
  }
  j.Newline();
  j.Key("orgVertices");
  if (p.OrgVertices.empty()) {
    j.Null();
  } else {
    j.BeginArray();
    for (const engine::Vector3& v : p.OrgVertices) {
      j.BeginArray();
      j.Float(v.x);
      j.Float(v.y);
      j.Float(v.z);
      j.EndArray();
    }
    j.EndArray();
  }
}

void WriteFrames(KfdumpJsonWriter& j, const KfPartRes& p) {
  j.Newline();
  j.Key("hide");
  j.BeginArray();
  // Hide is written for every part, outside the flag test that filters the attributes below.
  for (int32_t f = 0; f < p.FrameNum; ++f) j.Bool(p.Hide(f));
  j.EndArray();
  j.Newline();
  j.Key("frames");
  j.BeginObject();
  // Walking the enum by index gives the attributes a fixed order, independent of the order in
  // which they were keyed.
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    const auto attr = static_cast<KfKeyAttr>(a);
    if (!p.HasAttrFlags(KfFlagOf(attr))) continue;
    j.Newline();
    j.Key(KfKeyAttrDescManager::TagOf(attr));
    j.BeginArray();
    // Element f of the array is the value at frame f, so each array here is as long as the hide
    // array.
    for (int32_t f = 0; f < p.FrameNum; ++f) WriteFrameValue(j, p, attr, f);
    j.EndArray();
  }
  j.EndObject();
}

void WritePart(KfdumpJsonWriter& j, const KfPartRes& p) {
  j.BeginObject();
  j.Key("name");
  j.String(p.Name);
  j.Key("type");
  j.String(KfEnumText(p.Type));
  const std::pair<const char*, int32_t> ids[] = {
      {"myId", p.MyId}, {"parentId", p.ParentId}, {"srcObjId", p.SrcObjId}};
  for (const auto& [name, value] : ids) {
    j.Key(name);
    j.Int(value);
  }
  j.Key("alphaBlend");
  j.String(KfEnumText(p.AlphaBlendType));
  j.Newline();
  j.Key("picArea");
  j.BeginArray();
  for (int32_t e : {p.PicArea.Left, p.PicArea.Top, p.PicArea.Right, p.PicArea.Bottom}) j.Int(e);
  j.EndArray();
  j.Key("origin");
  j.BeginArray();
  j.Int(p.OriginX);
  j.Int(p.OriginY);
  j.EndArray();
  j.Key("frameNum");
  j.Int(p.FrameNum);
  j.Key("hasAttrFlags");
  // The raw bits tell which tags to expect under "frames", as the same flags filter them there.
  j.Int(static_cast<int32_t>(p._hasAttrFlags));
  j.Key("hasTrancparency");
  j.Bool(p.HasTrancparency);
  WriteGeometry(j, p);
  WriteFrames(j, p);
  j.EndObject();
}

void WriteImages(KfdumpJsonWriter& j, const KfAnimation& anim) {
  j.Newline();
  j.Key("images");
  j.BeginArray();
  // Images carry no index of their own; a part's srcObjId refers to the position in this array.
  for (const auto& image : anim.ImageList) {
    j.Newline();
    j.BeginObject();
    j.Key("path");
    j.String(image->path);
    j.Key("width");
    j.Int(image->width);
    j.Key("height");
    j.Int(image->height);
    j.Key("bpp");
    j.Int(image->bpp);
    j.EndObject();
  }
  j.EndArray();
}

}  // namespace

std::string KfDumpAsset(const KfAnimation& anim) {
  KfdumpJsonWriter j;
  j.BeginObject();
  j.Key("name");
  j.String(anim.name);
  j.Key("fps");
  j.Int(anim.FPS);
  j.Key("endFrame");
  j.Int(anim.EndFrame);
  j.Key("scaleFactor");
  j.Float(anim.ScaleFactor);
  j.Key("hvFlipForImageOnly");
  j.Bool(anim.hvFlipForImageOnly);
  WriteImages(j, anim);
  j.Newline();
  j.Key("parts");
  j.BeginArray();
  for (const auto& part : anim.PartList) {
    j.Newline();
    WritePart(j, *part);
  }
  j.Newline();
  j.EndArray();
  j.Newline();
  j.EndObject();
  return j.text() + "\n";
}
