// The sprite's loop steps the parts whose pose moves from their records (the lane); every
// other part takes its own step. Both must draw exactly the same: two sprites play the same
// asset under the same options, one stepping every part by itself, and every step their
// meshes (positions, texture coordinates, colours, second uv set, sub-meshes, materials,
// change counts), their parts' state and the keys they fire are compared bit for bit. The
// assets are fixtures built here, the scenario fixtures and the game's own generated assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anim/bind/kf_image_materials.h"
#include "anim/bind/kf_shader_manager.h"
#include "anim/io/kfa_reader.h"
#include "anim/player/kf_sprite.h"
#include "engine/render/shader.h"
#include "tests/anim/player/kf_sprite_fixture.h"

// The door to the parts' own steps.
struct KfPartStepsOnly {
  static void Set(KfSprite& s) { s.StepPartsThemselves(KfSprite::PartStepsKey()); }
};

namespace {

using A = KfKeyAttr;
using kf_test::AnimBuilder;
using kf_test::Blend;

// Options of one play, and changes made from outside between steps (the same for both
// sprites).
struct Play {
  const char* name;
  float dt = 1.0f / 60.0f;
  float speed = 1;
  std::optional<KfAnimePlayDirection> dir;
  bool hflip = false, vflip = false;
  bool range = false;  // plays the middle half only
  int32_t count = 0;
  std::function<void(KfSprite&, int)> poke;  // called before step n
};

KfPart* PartOrNull(KfSprite& s, int32_t i) {
  return s.GetPart(std::min<int32_t>(i, static_cast<int32_t>(s.GetParts().size()) - 1));
}

const std::vector<Play>& Plays() {
  static const std::vector<Play> plays = [] {
    constexpr float k60 = 1.0f / 60.0f, k30 = 1.0f / 30.0f;
    const auto play = [](const char* name, float dt, float speed, bool hflip, bool vflip) {
      Play p;
      p.name = name;
      p.dt = dt;
      p.speed = speed;
      p.hflip = hflip;
      p.vflip = vflip;
      return p;
    };
    std::vector<Play> p;
    p.push_back(play("60 steps a second", k60, 1, false, false));
    p.push_back(play("30 steps a second", k30, 1, false, false));
    p.push_back(play("mirrored", k30, 1, true, false));
    p.push_back(play("both flips, fast", k60, 2.5f, true, true));
    p.push_back(play("upside down, slow", k60, 0.5f, false, true));
    p.push_back(play("backwards", k30, 1, true, false));
    p.back().dir = KfAnimePlayDirection::Reverse;
    p.push_back(play("round trip, range", k60, 1, false, false));
    p.back().dir = KfAnimePlayDirection::RoundTrip;
    p.back().range = true;
    p.back().count = 2;
    p.push_back(play("jumps and flips between steps", k30, 1, false, false));
    p.back().poke = [](KfSprite& s, int n) {
      if (n % 7 == 3) s.SetAnimFrame(static_cast<float>((n * 5) % (s.Animation()->EndFrame + 1)));
      if (n % 11 == 5) s.hFlip = !s.hFlip;
      if (n % 13 == 6) s.vFlip = !s.vFlip;
      if (n == 9) s.UpdateVertex();
    };
    p.push_back(play("parts changed from outside", k30, 1, false, false));
    p.back().poke = [](KfSprite& s, int n) {
      const int32_t parts = static_cast<int32_t>(s.GetParts().size());
      if (parts < 2) return;
      if (n == 3) PartOrNull(s, 1)->Show(false);
      if (n == 8) PartOrNull(s, 1)->Show(true);
      if (n == 5) PartOrNull(s, 2)->SetAlphaValue(0.25f);
      if (n == 6) PartOrNull(s, 3)->SetColorBlendType(KfColorBlendOperation::Mul);
      if (n == 10) PartOrNull(s, 2)->IndividualizeMaterial(true);
      if (n == 12) PartOrNull(s, parts / 2)->CreateTransform();
      if (n == 14) PartOrNull(s, 2)->RevertChangedMaterial();
    };
    return p;
  }();
  return plays;
}

struct Event {
  int32_t part;
  int kind;
  const KfAttrValueInterface* value;
  bool operator==(const Event&) const = default;
};

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Empty when both sprites show the same; else what differs first.
std::string Difference(const KfSprite& ref, const KfSprite& lane) {
  if (!SameBits(ref._animeFrame, lane._animeFrame)) return "frame";
  const engine::Mesh* a = ref.mesh();
  const engine::Mesh* b = lane.mesh();
  if (!a || !b) return a == b ? "" : "mesh";
  if (!SameBytes(a->vertices(), b->vertices())) return "vertices";
  if (!SameBytes(a->uv(), b->uv())) return "uvs";
  if (!SameBytes(a->colors(), b->colors())) return "colours";
  if (!SameBytes(a->uv2(), b->uv2())) return "extras";
  if (a->verticesVersion() != b->verticesVersion() || a->uvVersion() != b->uvVersion() ||
      a->uv2Version() != b->uv2Version() || a->colorsVersion() != b->colorsVersion() ||
      a->normalsVersion() != b->normalsVersion() || a->trianglesVersion() != b->trianglesVersion())
    return "announced changes";
  if (a->subMeshCount() != b->subMeshCount()) return "sub-mesh count";
  for (int k = 0; k < a->subMeshCount(); ++k)
    if (a->GetTriangles(k) != b->GetTriangles(k)) return "sub-mesh " + std::to_string(k);
  const auto& ma = ref.gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterials();
  const auto& mb = lane.gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterials();
  if (ma.size() != mb.size()) return "material count";
  for (size_t k = 0; k < ma.size(); ++k) {
    // Private copies differ by address only.
    const bool same = (!ma[k] && !mb[k]) || (ma[k] && mb[k] && ma[k]->name == mb[k]->name &&
                                             ma[k]->shader == mb[k]->shader);
    if (!same) return "material " + std::to_string(k);
  }
  const auto& pa = ref.GetParts();
  const auto& pb = lane.GetParts();
  if (pa.size() != pb.size()) return "part count";
  for (size_t i = 0; i < pa.size(); ++i) {
    const KfPartHot& x = pa[i]->Hot();
    const KfPartHot& y = pb[i]->Hot();
    const bool same = SameBits(x.pivot, y.pivot) && SameBits(x.pos, y.pos) &&
                      SameBits(x.scale, y.scale) && SameBits(x.quaternion, y.quaternion) &&
                      SameBits(x.alpha, y.alpha) && x.visible == y.visible && x.flipH == y.flipH &&
                      x.flipV == y.flipV && x.priority == y.priority &&
                      x.turnsBack == y.turnsBack && x.normalSigns == y.normalSigns &&
                      x.colorBlendType == y.colorBlendType && x.stepBits == y.stepBits &&
                      x.matrixSerial == y.matrixSerial && x.hasMaterial == y.hasMaterial;
    if (!same) {
      const std::pair<const char*, bool> fields[] = {
          {"pivot", SameBits(x.pivot, y.pivot)},
          {"position", SameBits(x.pos, y.pos)},
          {"scale", SameBits(x.scale, y.scale)},
          {"rotation", SameBits(x.quaternion, y.quaternion)},
          {"opacity", SameBits(x.alpha, y.alpha)},
          {"visibility", x.visible == y.visible},
          {"flips", x.flipH == y.flipH && x.flipV == y.flipV},
          {"priority", x.priority == y.priority},
          {"mirroring", x.turnsBack == y.turnsBack},
          {"normals' sign", x.normalSigns == y.normalSigns},
          {"blend", x.colorBlendType == y.colorBlendType},
          {"announcements", x.stepBits == y.stepBits},
          {"compositions", x.matrixSerial == y.matrixSerial},
          {"material", x.hasMaterial == y.hasMaterial},
      };
      std::string what;
      for (const auto& [name, ok] : fields)
        if (!ok) what += std::string(what.empty() ? "" : ", ") + name;
      return what + " of part " + std::to_string(i);
    }
    if (pa[i]->_subMeshIndex != pb[i]->_subMeshIndex)
      return "sub-mesh of part " + std::to_string(i);
  }
  return "";
}

class KfLaneStepsTest : public kf_test::SpriteTest {
 protected:
  // The shaders the assets' materials take, as the player registers them.
  static void SetUpTestSuite() {
    for (const std::string& name : KfShaderManager::AllShaderNames())
      if (!engine::Shader::Find(name))
        engine::Shader::Register(std::make_shared<engine::Shader>(name));
  }

  // Plays anim under every play, with opacity in the second uv set (blend shaders) and in the
  // vertex colours (older graphics), on a sprite stepping its parts itself and on one using
  // the lane; adds a failure at the first difference. With a replacement (of as many parts)
  // both sprites swap to it and back while they play. Gives the parts stepped on the lane.
  size_t Compare(const std::shared_ptr<const KfAnimation>& anim, const std::string& label,
                 const std::shared_ptr<const KfAnimation>& replacement = nullptr) {
    size_t onLane = 0;
    for (const int shaderLevel : {30, 10})
      for (const Play& play : Plays())
        onLane += Compare(anim, label, replacement, shaderLevel, play);
    engine::Device::SetGraphicsShaderLevel(30);
    return onLane;
  }

  size_t Compare(const std::shared_ptr<const KfAnimation>& anim, const std::string& label,
                 const std::shared_ptr<const KfAnimation>& replacement, int shaderLevel,
                 const Play& play) {
    size_t onLane = 0;
    engine::Device::SetGraphicsShaderLevel(shaderLevel);
    {
      SCOPED_TRACE(label + ", " + play.name + ", shader level " + std::to_string(shaderLevel));
      KfSprite* sprites[2];
      std::vector<Event> events[2];
      for (int k = 0; k < 2; ++k) {
        engine::GameObject* obj = KfSprite::CreateSceneObject(k ? "lane" : "own");
        KfSprite* s = obj->GetComponent<KfSprite>();
        if (k == 0) KfPartStepsOnly::Set(*s);
        s->SetAnimation(anim);
        if (play.range) {
          s->SetStartFrame(static_cast<float>(anim->EndFrame / 4));
          s->SetEndFrame(static_cast<float>(anim->EndFrame * 3 / 4));
        }
        if (play.dir) s->SetPlayDirection(*play.dir);
        s->PlayCount = play.count;
        s->Speed = play.speed;
        s->hFlip = play.hflip;
        s->vFlip = play.vflip;
        for (const auto& p : s->GetParts()) {
          std::vector<Event>* log = &events[k];
          p->AddOnUserDataKey([log](KfPart& pt, const KfAttrValueInterface& v) {
            log->push_back({pt._index, 0, &v});
          });
          p->AddOnSoundKey([log](KfPart& pt, const KfAttrValueInterface& v) {
            log->push_back({pt._index, 1, &v});
          });
        }
        sprites[k] = s;
      }
      const int steps = std::min(160, 2 * (anim->EndFrame + 1) + 8);
      for (int n = 0; n < steps; ++n) {
        for (KfSprite* s : sprites) {
          if (play.poke) play.poke(*s, n);
          if (replacement && n == 17) s->ReplaceAnimation(replacement);
          if (replacement && n == 29) s->ReplaceAnimation(anim);
          Step(*s, play.dt);
        }
        if (n == 1)
          for (const auto& p : sprites[1]->GetParts())
            if (p->Hot().lane & KfPartHot::kLane) ++onLane;
        if (n == 1 && (sprites[1]->GetParts().front()->Hot().lane & KfPartHot::kLaneRoot))
          ++rootsOnLane_;
        const std::string diff = Difference(*sprites[0], *sprites[1]);
        if (!diff.empty()) {
          ADD_FAILURE() << diff << " differs after step " << n;
          break;
        }
        if (events[0] != events[1]) {
          ADD_FAILURE() << "the keys fired differ at step " << n;
          break;
        }
      }
      for (KfSprite* s : sprites) world_.DestroyImmediate(&s->gameObject());
    }
    return onLane;
  }

  size_t rootsOnLane_ = 0;  // the plays whose root stepped on the lane

  // Every .kfa file under dir, played as above; gives the parts stepped on the lane.
  size_t CompareFolder(const std::filesystem::path& dir, size_t* files) {
    KfaReadOptions options;
    options.bind_image = &KfPrepareMaterials;
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".kfa") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    size_t onLane = 0;
    for (const auto& path : paths) {
      std::shared_ptr<KfAnimation> anim = ReadKfaFile(path.string(), options);
      if (!anim) {
        ADD_FAILURE() << "unreadable " << path;
        continue;
      }
      onLane += Compare(anim, path.filename().string());
    }
    *files = paths.size();
    return onLane;
  }
};

// Parts under every combination of inherited opacity, scale and flips and followed hiding,
// posed by keys that move (some through an angle of zero), with flips, hides, priorities,
// colour blends that start late and change their operation, under moving, still and Null
// parents; a Bound part; and parts whose user and sound keys keep them off the lane.
std::shared_ptr<KfAnimation> Inheritance(bool imageOnly) {
  AnimBuilder b(30, 39, imageOnly ? "inheritance, image flips" : "inheritance");
  const int null = b.AddPart("null", KfPartType::Null, 0);
  b.Key<KfFloatKeyFrame>(null, A::Trans, 0, 0.5f).Key<KfFloatKeyFrame>(null, A::Trans, 39, 1.0f);
  const int still = b.AddPart("still", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(still, A::PosX, 0, 3);
  b.Key<KfFloatKeyFrame>(still, A::ScaleX, 0, -1.5f);
  b.Key<KfFloatKeyFrame>(still, A::Trans, 0, 0.75f);
  int parents[3] = {0, null, still};
  for (int i = 0; i < 24; ++i) {
    const int parent = i < 3 ? parents[i] : 3 + (i - 3) / 2;
    const int p = b.AddPart("p" + std::to_string(i), KfPartType::Normal, parent);
    b.Key<KfIntKeyFrame>(p, A::PosX, 0, i).Key<KfIntKeyFrame>(p, A::PosX, 39, 20 - i);
    b.Key<KfIntKeyFrame>(p, A::PosY, 0, 0).Key<KfIntKeyFrame>(p, A::PosY, 39, i - 7);
    if (i % 3 != 0) {
      b.Key<KfFloatKeyFrame>(p, A::Angle, 0, 0.0f).Key<KfFloatKeyFrame>(p, A::Angle, 10, 0.0f);
      b.Key<KfFloatKeyFrame>(p, A::Angle, 39, i % 2 ? -120.0f : 200.0f);
    }
    if (i % 4 != 1) {
      b.Key<KfFloatKeyFrame>(p, A::ScaleX, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::ScaleX, 39, -0.5f);
      b.Key<KfFloatKeyFrame>(p, A::ScaleY, 0, 0.25f).Key<KfFloatKeyFrame>(p, A::ScaleY, 39, 2.0f);
    }
    if (i % 2 == 0)
      b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::Trans, 39, 0.1f);
    if (i % 5 == 2)
      b.Key<KfBoolKeyFrame>(p, A::FlipH, 0, false).Key<KfBoolKeyFrame>(p, A::FlipH, 12, true);
    if (i % 5 == 3)
      b.Key<KfBoolKeyFrame>(p, A::FlipV, 0, true).Key<KfBoolKeyFrame>(p, A::FlipV, 20, false);
    if (i % 6 == 4)
      b.Key<KfBoolKeyFrame>(p, A::Hide, 15, true).Key<KfBoolKeyFrame>(p, A::Hide, 25, false);
    if (i % 7 == 5)
      b.Key<KfIntKeyFrame>(p, A::Prio, 0, 0).Key<KfIntKeyFrame>(p, A::Prio, 18, 9 - i);
    if (i % 3 == 1) {
      b.Key<KfColorBlendKeyFrame>(
          p, A::PartsCol, 5,
          Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {255, 0, 0, 128}));
      b.Key<KfColorBlendKeyFrame>(
          p, A::PartsCol, 22,
          Blend(i % 2 ? KfColorBlendTarget::Vertex : KfColorBlendTarget::Overall,
                KfColorBlendOperation::Mul, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 255, 255, 0},
                {9, 9, 9, 9}));
    }
    if (i == 7) b.Key<KfUserDataKeyFrame>(p, A::User, 4, kf_test::UserNum(7));
    if (i == 11) b.Key<KfSoundKeyFrame>(p, A::Sound, 9, kf_test::SoundId(3));
    b.Inherit(p, A::Trans, (i & 1) != 0, 1);
    b.Inherit(p, A::ScaleX, (i & 2) != 0, 1);
    b.Inherit(p, A::ScaleY, (i & 4) != 0, 1);
    b.Inherit(p, A::FlipH, (i & 8) != 0, 1);
    b.Inherit(p, A::FlipV, (i & 16) != 0, 1);
    b.Inherit(p, A::Hide, (i % 3) == 2, (i % 3) == 2 ? 1.0f : 0.0f);
  }
  const int bound = b.AddPart("bound", KfPartType::Bound, 5);
  b.Key<KfIntKeyFrame>(bound, A::PosX, 0, 0).Key<KfIntKeyFrame>(bound, A::PosX, 39, 9);
  b.Anim().hvFlipForImageOnly = imageOnly;
  return b.Build();
}

// Parts whose records stay the same over runs of frames (still poses, a hide or an opacity
// that changes once) under parents that move, turn, flip, hide and fade meanwhile: under a
// moving parent, a Null parent and a still parent that hides, and beside the root. A step
// from records like the last ones shown must still follow what it takes from the parent.
std::shared_ptr<KfAnimation> StillUnderMoving(bool imageOnly) {
  AnimBuilder b(30, 39, imageOnly ? "still under moving, image flips" : "still under moving");
  const int moving = b.AddPart("moving", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(moving, A::PosX, 0, 0).Key<KfIntKeyFrame>(moving, A::PosX, 39, 30);
  b.Key<KfFloatKeyFrame>(moving, A::Angle, 0, 0.0f)
      .Key<KfFloatKeyFrame>(moving, A::Angle, 39, 90.0f);
  b.Key<KfFloatKeyFrame>(moving, A::ScaleX, 0, 1.0f)
      .Key<KfFloatKeyFrame>(moving, A::ScaleX, 39, 2.0f);
  b.Key<KfFloatKeyFrame>(moving, A::Trans, 0, 1.0f)
      .Key<KfFloatKeyFrame>(moving, A::Trans, 39, 0.2f);
  b.Key<KfBoolKeyFrame>(moving, A::FlipH, 0, false).Key<KfBoolKeyFrame>(moving, A::FlipH, 8, true);
  b.Key<KfBoolKeyFrame>(moving, A::FlipH, 30, false);
  b.Key<KfBoolKeyFrame>(moving, A::FlipV, 0, false).Key<KfBoolKeyFrame>(moving, A::FlipV, 17, true);
  b.Key<KfBoolKeyFrame>(moving, A::Hide, 10, true).Key<KfBoolKeyFrame>(moving, A::Hide, 14, false);
  const int null = b.AddPart("null", KfPartType::Null, 0);
  b.Key<KfFloatKeyFrame>(null, A::Trans, 0, 0.25f).Key<KfFloatKeyFrame>(null, A::Trans, 39, 1.0f);
  b.Key<KfIntKeyFrame>(null, A::PosY, 0, 0).Key<KfIntKeyFrame>(null, A::PosY, 39, 12);
  const int hiding = b.AddPart("hiding", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(hiding, A::PosX, 0, 5);
  b.Key<KfBoolKeyFrame>(hiding, A::Hide, 6, true).Key<KfBoolKeyFrame>(hiding, A::Hide, 21, false);
  b.Key<KfFloatKeyFrame>(hiding, A::Trans, 0, 0.5f);
  const int parents[4] = {moving, null, hiding, 0};
  for (int i = 0; i < 32; ++i) {
    const int p = b.AddPart("s" + std::to_string(i), KfPartType::Normal, parents[i % 4]);
    b.Key<KfIntKeyFrame>(p, A::PosX, 0, i).Key<KfIntKeyFrame>(p, A::PosY, 0, -i);
    if (i % 3 == 0) b.Key<KfFloatKeyFrame>(p, A::ScaleX, 0, -1.5f);
    if (i % 5 == 1) b.Key<KfFloatKeyFrame>(p, A::Angle, 0, 30.0f);
    if (i % 2 == 0) b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 0.5f);
    if (i % 7 == 3)
      b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::Trans, 20, 0.5f);
    if (i % 6 == 5) b.Key<KfBoolKeyFrame>(p, A::FlipH, 0, true);
    if (i % 9 == 4)
      b.Key<KfBoolKeyFrame>(p, A::Hide, 26, true).Key<KfBoolKeyFrame>(p, A::Hide, 33, false);
    if (i % 8 == 6)
      b.Key<KfColorBlendKeyFrame>(
          p, A::PartsCol, 12,
          Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {255, 0, 0, 128}));
    b.Inherit(p, A::Trans, (i / 4) % 2 != 0, 1);
    b.Inherit(p, A::ScaleX, (i / 8) % 2 != 0, 1);
    b.Inherit(p, A::FlipH, (i / 4) % 2 == 0, 1);
    b.Inherit(p, A::FlipV, (i / 16) % 2 != 0, 1);
    b.Inherit(p, A::Hide, (i / 2) % 2 != 0, (i / 2) % 2 != 0 ? 1.0f : 0.0f);
  }
  b.Anim().hvFlipForImageOnly = imageOnly;
  return b.Build();
}

// A root that keys its pose, priority, blend and hide (moving), or keys a still pose and a
// hide that changes once, above parts that move, inherit its scale and opacity or keep their
// own, and a grandchild that follows its parent's hide.
std::shared_ptr<KfAnimation> KeyedRoot(bool moving) {
  AnimBuilder b(30, 29, moving ? "moving root" : "still root");
  const int root = 0;
  if (moving) {
    b.Key<KfIntKeyFrame>(root, A::PosX, 0, 3).Key<KfIntKeyFrame>(root, A::PosX, 29, -20);
    b.Key<KfIntKeyFrame>(root, A::PosY, 0, 0).Key<KfIntKeyFrame>(root, A::PosY, 29, 9);
    b.Key<KfFloatKeyFrame>(root, A::Angle, 0, 0.0f)
        .Key<KfFloatKeyFrame>(root, A::Angle, 29, -60.0f);
    b.Key<KfFloatKeyFrame>(root, A::ScaleY, 0, 1.0f)
        .Key<KfFloatKeyFrame>(root, A::ScaleY, 29, -0.5f);
    b.Key<KfIntKeyFrame>(root, A::Prio, 0, 0).Key<KfIntKeyFrame>(root, A::Prio, 15, 4);
    b.Key<KfColorBlendKeyFrame>(
        root, A::PartsCol, 5,
        Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {0, 255, 0, 200}));
  } else {
    b.Key<KfIntKeyFrame>(root, A::PosY, 0, 7);
    b.Key<KfFloatKeyFrame>(root, A::ScaleX, 0, 1.5f);
    b.Key<KfFloatKeyFrame>(root, A::Angle, 0, 25.0f);
  }
  b.Key<KfBoolKeyFrame>(root, A::Hide, 9, true).Key<KfBoolKeyFrame>(root, A::Hide, 12, false);
  int last = root;
  for (int i = 0; i < 6; ++i) {
    const int p = b.AddPart("c" + std::to_string(i), KfPartType::Normal, i < 4 ? root : last);
    b.Key<KfIntKeyFrame>(p, A::PosX, 0, i).Key<KfIntKeyFrame>(p, A::PosX, 29, 10 - i);
    b.Key<KfFloatKeyFrame>(p, A::Angle, 0, 5.0f * i);
    b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::Trans, 29, 0.4f);
    b.Inherit(p, A::Trans, i % 2 == 0, 1);
    b.Inherit(p, A::ScaleX, i % 3 != 0, 1);
    b.Inherit(p, A::ScaleY, i % 3 != 1, 1);
    b.Inherit(p, A::Hide, i >= 4, i >= 4 ? 1.0f : 0.0f);
    if (i == 3) last = p;
  }
  return b.Build();
}

TEST_F(KfLaneStepsTest, KeyedRootsDrawTheSameOnTheLane) {
  for (const bool moving : {true, false}) {
    rootsOnLane_ = 0;
    const size_t onLane = Compare(KeyedRoot(moving), moving ? "moving root" : "still root");
    EXPECT_GT(rootsOnLane_, 0u) << "the keyed root should step on the lane";
    EXPECT_GT(onLane, 0u);
  }
}

TEST_F(KfLaneStepsTest, FixturesBuiltHereDrawTheSameOnTheLane) {
  size_t onLane = 0;
  const auto plain = Inheritance(false), imageFlips = Inheritance(true);
  onLane += Compare(plain, "inheritance", imageFlips);
  onLane += Compare(imageFlips, "inheritance, image flips", plain);
  EXPECT_GT(onLane, 20u) << "the fixture's moving parts should step on the lane";
  Compare(StillUnderMoving(false), "still under moving");
  Compare(StillUnderMoving(true), "still under moving, image flips");
}

TEST_F(KfLaneStepsTest, ScenarioFixturesDrawTheSameOnTheLane) {
  size_t files = 0;
  // Their sprites are roots alone: they check the loop around the lane.
  CompareFolder(std::filesystem::path(NIMBET_SCENARIO_ASSETS), &files);
  EXPECT_GT(files, 0u);
}

TEST_F(KfLaneStepsTest, GameAssetsDrawTheSameOnTheLane) {
  size_t files = 0;
  const size_t onLane = CompareFolder(std::filesystem::path(NIMBET_BUILD_DIR) / "assets", &files);
  EXPECT_GT(files, 50u);
  EXPECT_GT(onLane, 1000u) << "the game's moving parts should step on the lane";
}

}  // namespace
