// Small animations built in code for the player's tests and benchmark: parts with keys,
// finished the way the importer finishes them (tracks, corners, UVs).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "anim/model/kf_animation.h"
#include "anim/model/kf_image_file.h"
#include "anim/model/kf_part_res.h"
#include "engine/render/material.h"

namespace kf_test {

inline KfCurveParams Linear() {
  KfCurveParams c;
  c.Type = KfInterpolationType::Linear;
  return c;
}

inline std::shared_ptr<KfColorBlendKeyValue> Blend(KfColorBlendTarget target,
                                                   KfColorBlendOperation op, KfColorRef c0,
                                                   KfColorRef c1 = {}, KfColorRef c2 = {},
                                                   KfColorRef c3 = {}) {
  auto v = std::make_shared<KfColorBlendKeyValue>(4);
  v->Target = target;
  v->Operation = op;
  v->Colors = {c0, c1, c2, c3};
  return v;
}

inline std::shared_ptr<KfUserDataKeyValue> UserNum(int32_t n) {
  auto v = std::make_shared<KfUserDataKeyValue>();
  v->IsNum = true;
  v->Num = n;
  return v;
}

inline std::shared_ptr<KfSoundKeyValue> SoundId(uint8_t id) {
  auto v = std::make_shared<KfSoundKeyValue>();
  v->SoundId = id;
  return v;
}

class AnimBuilder {
 public:
  // Part 0 is the root. One 64 x 64 image whose 25 materials are named "m<serial>".
  AnimBuilder(int32_t fps, int32_t endFrame, std::string name = "test")
      : anim_(std::make_shared<KfAnimation>()), image_(std::make_shared<KfImageFile>()) {
    anim_->name = std::move(name);
    anim_->FPS = fps;
    anim_->EndFrame = endFrame;
    image_->path = "test.png";
    image_->width = 64;
    image_->height = 64;
    image_->bpp = 32;
    for (int i = 0; i < 25; ++i) {
      auto m = std::make_shared<engine::Material>();
      m->name = "m" + std::to_string(i);
      image_->materials.push_back(m);
    }
    anim_->ImageList.push_back(image_);
    AddPart("root", KfPartType::Root, -1, {}, 0, 0, false);
  }

  // A part under parent with a picture rectangle and origin. Normal parts get a Hide key
  // (false at frame 0) unless shown is false: a part without Hide keys never shows.
  int32_t AddPart(std::string name, KfPartType type, int32_t parent, KfRect pic = {0, 0, 16, 16},
                  int32_t ox = 8, int32_t oy = 8, bool shown = true) {
    auto p = std::make_shared<KfPartRes>();
    p->AnimeRes = anim_;
    p->Name = std::move(name);
    p->Type = type;
    p->MyId = static_cast<int32_t>(anim_->PartList.size());
    p->ParentId = parent;
    p->PicArea = pic;
    p->OriginX = ox;
    p->OriginY = oy;
    p->InheritState.Initialize(0, false);
    anim_->PartList.push_back(p);
    parts_.push_back(p);
    if (shown && type == KfPartType::Normal)
      Key<KfBoolKeyFrame>(p->MyId, KfKeyAttr::Hide, 0, false);
    return p->MyId;
  }

  // The asset's records are read-only; the builder keeps its own hold on them while it fills
  // them in (and for tests that change one in place under a new import stamp).
  KfPartRes& Part(int32_t i) { return *parts_[i]; }
  KfAnimation& Anim() { return *anim_; }

  template <class K, class V>
  AnimBuilder& Key(int32_t part, KfKeyAttr attr, int32_t t, V v,
                   std::optional<KfCurveParams> curve = Linear()) {
    Part(part).AddKeyFrame(attr, K(t, std::move(v), curve));
    return *this;
  }
  AnimBuilder& Inherit(int32_t part, KfKeyAttr attr, bool use, float rate) {
    Part(part).InheritState.Values[static_cast<size_t>(attr)] = KfInheritanceParam{use, rate};
    return *this;
  }

  // Builds the value arrays for EndFrame + 1 frames, the corners, the UVs and the per-frame
  // records.
  std::shared_ptr<KfAnimation> Build() {
    for (auto& p : parts_) {
      p->CreateAttrValues(anim_->EndFrame + 1);
      if (p->MyId == 0) continue;
      p->imageFile = image_;
      auto corners = p->GetVertices(p->PicArea.WH());
      p->OrgVertices.assign(corners.begin(), corners.end());
      p->CalcUVs(0, 0, 0, 0);
    }
    anim_->BuildTracks();
    return anim_;
  }

 private:
  std::shared_ptr<KfAnimation> anim_;
  std::shared_ptr<KfImageFile> image_;
  std::vector<std::shared_ptr<KfPartRes>> parts_;
};

}  // namespace kf_test
