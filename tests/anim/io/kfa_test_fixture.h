// A small built animation with every attribute keyed, made in code for the .kfa tests.
#pragma once

#include <memory>

#include "anim/model/kf_animation.h"
#include "anim/model/kf_part_res.h"

namespace kfa_test {

// Only the type is set. A default curve is None, which holds the earlier key's value, so a key
// made without this curve would step to the next value, not blend towards it.
inline KfCurveParams Linear() {
  KfCurveParams c;
  c.Type = KfInterpolationType::Linear;
  return c;
}

// Key can't be deduced from the arguments, so the caller names it and must pick the key class that
// fits attr. The value is taken by copy and moved into the key, which lets callers pass a
// shared_ptr and keep their own. A curve of std::nullopt makes a key without a curve.
template <class Key, class V>
void Add(KfPartRes& part, KfKeyAttr attr, int32_t t, V v, std::optional<KfCurveParams> curve) {
  part.AddKeyFrame(attr, Key(t, std::move(v), curve));
}

// Each call makes a new object, so two keys never share colours. All four colours are the same,
// and only r and a differ between callers.
inline std::shared_ptr<KfColorBlendKeyValue> Blend(KfColorBlendTarget target, uint8_t r,
                                                   uint8_t a) {
  auto c = std::make_shared<KfColorBlendKeyValue>(4);
  c->Target = target;
  c->Operation = KfColorBlendOperation::Mul;
  for (auto& col : c->Colors) col = KfColorRef(r, 10, 20, a);
  return c;
}

// Key times rise within each attribute and stay in 0..9, the frames of MakeAnimation. Several
// tracks start late, such as PosY at 2 and Sound at 4, so there are frames before a first key too.
inline void KeyEveryAttribute(KfPartRes& p) {
  using A = KfKeyAttr;
  Add<KfIntKeyFrame>(p, A::PosX, 0, 0, Linear());
  Add<KfIntKeyFrame>(p, A::PosX, 8, 5, Linear());
  Add<KfIntKeyFrame>(p, A::PosY, 2, -7, Linear());
  Add<KfFloatKeyFrame>(p, A::Angle, 0, 0.0f, Linear());
  // This is the one key without a curve. It is the last of its track, so no later key needs one
  // from it.
  Add<KfFloatKeyFrame>(p, A::Angle, 9, 90.5f, std::nullopt);
  Add<KfFloatKeyFrame>(p, A::ScaleX, 0, 1.5f, Linear());
  Add<KfFloatKeyFrame>(p, A::ScaleY, 0, 0.25f, Linear());
  Add<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f, Linear());
  Add<KfFloatKeyFrame>(p, A::Trans, 4, 0.5f, Linear());
  Add<KfIntKeyFrame>(p, A::Prio, 0, 3, Linear());
  Add<KfBoolKeyFrame>(p, A::FlipH, 1, true, Linear());
  Add<KfBoolKeyFrame>(p, A::FlipV, 0, false, Linear());
  Add<KfBoolKeyFrame>(p, A::FlipV, 5, true, Linear());
  Add<KfBoolKeyFrame>(p, A::Hide, 2, false, Linear());
  Add<KfColorBlendKeyFrame>(p, A::PartsCol, 1, Blend(KfColorBlendTarget::Overall, 255, 255),
                            Linear());
  Add<KfColorBlendKeyFrame>(p, A::PartsCol, 5, Blend(KfColorBlendTarget::Vertex, 0, 55), Linear());
  auto pal = std::make_shared<KfPaletteKeyValue>();
  pal->Use = true;
  pal->Page = 3;
  pal->Block = 200;
  Add<KfPaletteKeyFrame>(p, A::PartsPal, 0, pal, Linear());
  auto v0 = std::make_shared<KfVertexKeyValue>(4);
  auto v1 = std::make_shared<KfVertexKeyValue>(4);
  // The points are (0, 0), (4, -2), (8, -4) and (12, -6), while v0 keeps its defaults.
  for (int i = 0; i < 4; ++i) v1->Vertices[i] = KfPoint(i * 4, -i * 2);
  Add<KfVertexKeyFrame>(p, A::Vertex, 0, v0, Linear());
  Add<KfVertexKeyFrame>(p, A::Vertex, 6, v1, Linear());
  auto user = std::make_shared<KfUserDataKeyValue>();
  user->IsNum = true;
  user->Num = -42;
  user->IsRect = true;
  user->Rect = KfRect(1, 2, 3, 4);
  user->IsString = true;
  user->String = "jump";
  Add<KfUserDataKeyFrame>(p, A::User, 3, user, Linear());
  auto sound = std::make_shared<KfSoundKeyValue>();
  sound->Flags = KfSoundKeyFlags::Volume;
  sound->SoundId = 7;
  sound->Volume = 99;
  // The number is above the int32_t maximum of 2147483647; read as signed it would turn into
  // -294967296.
  sound->UserData = 4000000000u;
  Add<KfSoundKeyFrame>(p, A::Sound, 4, sound, Linear());
  Add<KfIntKeyFrame>(p, A::ImageOffsetX, 0, 2, Linear());
  Add<KfIntKeyFrame>(p, A::ImageOffsetY, 0, -2, Linear());
  Add<KfIntKeyFrame>(p, A::ImageOffsetW, 0, 0, Linear());
  Add<KfIntKeyFrame>(p, A::ImageOffsetW, 9, 9, Linear());
  Add<KfIntKeyFrame>(p, A::ImageOffsetH, 1, 4, Linear());
  Add<KfIntKeyFrame>(p, A::OriginOffsetX, 0, 1, Linear());
  Add<KfIntKeyFrame>(p, A::OriginOffsetY, 0, -1, Linear());
}

// Parts: 0 root, 1 "body" (every attribute keyed), 2 "null" (a child of body, no keys).
// 10 frames, one 64 x 32 image.
inline std::shared_ptr<KfAnimation> MakeAnimation() {
  auto anim = std::make_shared<KfAnimation>();
  anim->name = "fixture";
  anim->OriginalPath = "fixture.kfanim.json";
  anim->FPS = 30;
  anim->EndFrame = 9;
  anim->ScaleFactor = 2.0f;
  anim->hvFlipForImageOnly = true;
  // The halves are 0x01234567 and 0x89ABCDEF. The low one has its top bit set, so it is negative
  // as an int32_t.
  anim->SetImportedTime(0x0123456789ABCDEFll);
  auto image = std::make_shared<KfImageFile>();
  image->path = "img/fixture.png";
  image->width = 64;
  image->height = 32;
  image->bpp = 32;
  anim->ImageList.push_back(image);
  const KfPartType types[] = {KfPartType::Root, KfPartType::Normal, KfPartType::Null};
  const char* names[] = {"root", "body", "null"};
  for (int i = 0; i < 3; ++i) {
    auto p = std::make_shared<KfPartRes>();
    p->AnimeRes = anim;
    p->Name = names[i];
    p->Type = types[i];
    p->MyId = i;
    // The parts form a chain: the root gets parent -1, body gets 0 and null gets 1.
    p->ParentId = i - 1;
    p->ChildNum = i < 2 ? 1 : 0;
    // This fills every slot with defaults, in which Hide is not inherited, so the Hide override
    // for body has to come after it.
    p->InheritState.Initialize(0, false);
    if (i == 1) {
      // The area is a 32 x 16 corner of the 64 x 32 image, and the origin (16, 8) is its middle.
      p->PicArea = KfRect(0, 0, 32, 16);
      p->OriginX = 16;
      p->OriginY = 8;
      p->AlphaBlendType = KfAlphaBlendOperation::Add;
      p->InheritState.Values[static_cast<size_t>(KfKeyAttr::Hide)] = KfInheritanceParam{true, 0.5f};
      KeyEveryAttribute(*p);
    }
    // EndFrame is the last frame, not a count, so frames 0..9 need 10 entries. The keys of body
    // are already in place here.
    p->CreateAttrValues(anim->EndFrame + 1);
    if (i > 0) p->imageFile = image;
    if (i == 1) {
      auto corners = p->GetVertices(p->PicArea.WH());
      p->OrgVertices.assign(corners.begin(), corners.end());
      p->CalcUVs(0, 0, 0, 0);
    }
    // Parts are added in id order, so an index in PartList equals MyId and a parent comes before
    // its child.
    anim->PartList.push_back(p);
  }
  return anim;
}

}  // namespace kfa_test
