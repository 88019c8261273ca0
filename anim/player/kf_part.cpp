#include "anim/player/kf_part.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <span>
#include <string>

#include "anim/player/kf_frame.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// The same bits: the same inputs give the same results.
template <class T>
bool SameBits(const T& a, const T& b) {
  // Unlike ==, this tells 0 from -0 and finds a NaN equal to itself, so a NaN position does not
  // count as a change on every frame. It suits only types without padding, such as the packed
  // Vector3.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Opacity into the second uv set's y when a blend shader takes it there, else into the vertex
// colours' alpha (of a part with a mesh slice).
[[gnu::always_inline]] inline void WriteAlphaHot(KfPartHot& h, float value, KfPartOutput& out) {
  h.alpha = value;
  if (h.useCgShader && h.colorBlendType != KfColorBlendOperation::Non) {
    Vector2* e = &out.extras[h.vIndex];
    e[0].y = e[1].y = e[2].y = e[3].y = value;
    out.extraChanged = true;
  } else {
    Color* c = &out.colors[h.vIndex];
    c[0].a = c[1].a = c[2].a = c[3].a = value;
    out.colorChanged = true;
  }
}

// v's scale with the flips as its signs.
[[gnu::always_inline]] inline void FlipScale(KfPartHot& h, const KfFrameValues& v, bool fh,
                                             bool fv) {
  float sx = v.scaleX, sy = v.scaleY;
  if (fh ? sx > 0 : sx < 0) sx = -sx;
  if (fv ? sy > 0 : sy < 0) sy = -sy;
  h.scale = Vector3(sx, sy, 1);
  h.flipH = fh;
  h.flipV = fv;
}

// The rotation of v's angle, turned back where the parent or the sprite mirrors; false when
// the rotation stays.
[[gnu::always_inline]] inline bool TurnHot(KfPartHot& h, const KfPartHot* parent,
                                           bool spriteMirrors, const KfFrameValues& v) {
  // The angle turns the other way under a mirroring parent or sprite: a negated angle has the
  // negated half sine and the same half cosine.
  const bool negate = parent && (parent->turnsBack != spriteMirrors);
  // Only z and w vary: the part turns about z alone. Compared, so that an unkeyed or zero angle
  // keeps the sign of its zero.
  const float z = negate ? -v.halfSin : v.halfSin;
  if (z == h.quaternion.z && v.halfCos == h.quaternion.w) return false;
  h.quaternion = Quaternion(0, 0, z, v.halfCos);
  return true;
}

// Notes a composition and gives its inputs: the position and scale with the parent's scale
// divided out on the axes the part keeps its own size on (own: kLaneOwnScale* bits).
[[gnu::always_inline]] inline void MatrixInputsHot(KfPartHot& h, const KfPartHot* parent,
                                                   uint32_t spriteSerial, uint8_t own, Vector3& p,
                                                   Vector3& sc) {
  h.poseChanged = false;
  h.composedParentSerial = parent ? parent->matrixSerial : 0;
  h.composedSpriteSerial = spriteSerial;
  ++h.matrixSerial;
  p = h.pos;
  sc = h.scale;
  if (parent) {
    if (own & KfPartHot::kLaneOwnScaleX) {
      p.x /= parent->scale.x;
      sc.x /= parent->scale.x;
    }
    if (own & KfPartHot::kLaneOwnScaleY) {
      p.y /= parent->scale.y;
      sc.y /= parent->scale.y;
    }
  }
}

// The corners through a 2D matrix (its six varying entries), and the normals' sign.
[[gnu::always_inline]] inline void WriteCorners2D(KfPartHot& h, KfPartOutput& out, float m0,
                                                  float m1, float m4, float m5, float m12,
                                                  float m13) {
  // The four corners at once, lane by lane the same sums as one corner at a time:
  // x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13, z kept.
  using F4 = float __attribute__((vector_size(16)));
  F4 x, y, z;
  std::memcpy(&x, h.corners.x, sizeof x);
  std::memcpy(&y, h.corners.y, sizeof y);
  std::memcpy(&z, h.corners.z, sizeof z);
  const F4 xs = x * m0 + y * m4 + m12;
  const F4 ys = x * m1 + y * m5 + m13;
  // Into four points of three floats: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
  const F4 lo = __builtin_shufflevector(xs, ys, 0, 4, 1, 5);  // x0 y0 x1 y1
  const F4 hi = __builtin_shufflevector(xs, ys, 2, 6, 3, 7);  // x2 y2 x3 y3
  const F4 yz = __builtin_shufflevector(lo, z, 3, 5, 3, 5);   // y1 z1
  const F4 out0 = __builtin_shufflevector(lo, z, 0, 1, 4, 2);
  const F4 out1 = __builtin_shufflevector(yz, hi, 0, 1, 4, 5);
  const F4 out2 = __builtin_shufflevector(z, hi, 2, 6, 7, 3);
  float* corner = &out.vertices[h.vIndex].x;
  std::memcpy(corner, &out0, sizeof out0);
  std::memcpy(corner + 4, &out1, sizeof out1);
  std::memcpy(corner + 8, &out2, sizeof out2);
  MakeSliceBox(out.boxes[static_cast<size_t>(h.vIndex) / 4], xs, ys, h.cornerDepth);
  out.boxesChanged = true;
  // The normals of a flat quad follow only the turning of its triangles, which a matrix keeps
  // or reverses by the sign of its determinant: they need recomputing when that sign changes
  // (or the corners do).
  const float det = m0 * m5 - m1 * m4;
  const int8_t sign = det > 0 ? 1 : det < 0 ? -1 : 0;
  if (sign != h.normalSigns) {
    h.normalSigns = sign;
    out.normalsChanged = true;
  }
}

// The part's matrix from p and sc composed with the parent's, and its corners when it draws
// them (corners).
[[gnu::always_inline]] inline void ComposeHot(KfPartHot& h, const KfPartHot* parent, Vector3 p,
                                              Vector3 sc, bool corners, KfPartOutput& out) {
  const Quaternion& q = h.quaternion;
  // A part's pose is a turn about z, a scale in x and y and a move in x and y, and so is every
  // parent's: the matrix keeps z, and only six entries vary (those of the general product
  // without its zero terms). The entries stay in locals for the corners (reading them back
  // from the matrix would wait on the stores).
  const float zz = q.z * q.z, wz = q.w * q.z;
  const float a = (1 - 2 * zz) * sc.x, c = (2 * wz) * sc.x;
  const float b = (-2 * wz) * sc.y, d = (1 - 2 * zz) * sc.y;
  float m0 = a, m1 = c, m4 = b, m5 = d, m12 = p.x, m13 = p.y;
  if (parent) {
    const KfPartHot::Pivot& P = parent->pivot;
    m0 = P.m0 * a + P.m4 * c;
    m1 = P.m1 * a + P.m5 * c;
    m4 = P.m0 * b + P.m4 * d;
    m5 = P.m1 * b + P.m5 * d;
    m12 = P.m0 * p.x + P.m4 * p.y + P.m12;
    m13 = P.m1 * p.x + P.m5 * p.y + P.m13;
  }
  h.pivot = KfPartHot::Pivot{m0, m1, m4, m5, m12, m13};
  h.turnsBack = m0 * m5 < 0;
  if (corners) WriteCorners2D(h, out, m0, m1, m4, m5, m12, m13);
}

}  // namespace

// The fields an update reads lie in the first kHotBytes of a part, which Prefetch loads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(engine::Vector3) == 3 * sizeof(float), "points are three packed floats");
static_assert(offsetof(KfPart, _index) <= KfPart::kHotBytes,
              "the fields an update reads no longer fit the prefetched bytes");
static_assert(offsetof(KfPart, _mgr) == 0, "the quad a part derives from holds no state");
#pragma GCC diagnostic pop

KfPart::KfPart(KfSprite& manager, int32_t index, std::shared_ptr<const KfPartRes> partRes,
               std::shared_ptr<const KfImageFile> imageFile)
    : _mgr(&manager),
      _h(&manager.Hot(KfSprite::PartKey(), index)),
      _res(std::move(partRes)),
      _imageFile(std::move(imageFile)),
      _priority(_h->priority),
      _visible(_h->visible),
      _pos(_h->pos),
      _quaternion(_h->quaternion),
      _scale(_h->scale),
      _flipH(_h->flipH),
      _flipV(_h->flipV),
      _colorBlendKeyValue(_h->colorBlendKeyValue),
      _alpha(_h->alpha),
      _useCgShader(_h->useCgShader),
      _colorBlendType(_h->colorBlendType) {
  *_h = KfPartHot{};
  _originOffset = Vector3(0, 0, 0);
  _subMeshIndex = index - 1;
  _index = index;
  _vIndex = (index - 1) * 4;
  _h->vIndex = _vIndex;
  TakeResource();
  const KfPartRes& r = *_res;
  if (r.ParentId >= 0) {
    _parent = manager.Sprite(KfSprite::PartKey(), r.ParentId);
    if (!_parent) {
      engine::Log::Error("##### parent sprite must be created already!!");
      _broken = true;
      return;
    }
    _h->parent = r.ParentId;
  }
  _h->pivot = Pivot{};
  switch (r.Type) {
    case KfPartType::Normal:
    case KfPartType::Bound:
      if (index < 1) break;  // the first part owns no mesh slice: treat it as a Null part
      if (r.OrgVertices.size() >= 4)
        for (int i = 0; i < 4; ++i) _orgVertices[i] = r.OrgVertices[i];
      SetCorners(_orgVertices);
      _hasCorners = true;
      TakeResource();  // the announcements of keyed corners depend on having corners
      break;
    case KfPartType::Root:
      _rootPivot = Vector3(-static_cast<float>(r.PosX(0)), static_cast<float>(r.PosY(0)), 0);
      break;
    default:
      break;
  }
  _h->visible = !r.Hide(0);
  _h->flipH = _h->flipV = false;
  _h->pos = Vector3(0, 0, 0);
  _h->quaternion = Quaternion::Identity();
  _h->scale = Vector3(1, 1, 1);
  if (!_hasCorners) return;

  _h->useCgShader = engine::Device::graphicsShaderLevel() >= 20;
  KfPartOutput& out = manager.PartOutput(KfSprite::PartKey());
  const bool bound = r.Type == KfPartType::Bound;
  _vertexColor = bound ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
  for (int i = 0; i < 4; ++i) {
    out.uvs[_vIndex + i] = bound || r.UVs.size() != 4 ? Vector2(0, 0) : r.UVs[i];
    out.colors[_vIndex + i] = _vertexColor;
  }
  if (bound) {
    _h->visible = false;
    _hasTransparency = true;
    SetAlphaValue(0.5f);
  } else {
    SetColorBlendType(KfColorBlendOperation::Non);
    _hasTransparency = r.HasTrancparency || (_parent && r.Inherits(KfKeyAttr::Trans));
    SetAlphaValue(r.Trans(0));
    _material = _imageFile ? _imageFile->GetMaterial(_shaderType) : nullptr;
    _h->hasMaterial = _material != nullptr;
  }
  Update(out, true);
  const int32_t v = _vIndex;
  _triIndices = {v, v + 1, v + 2, v + 2, v + 3, v};
  _triCount = 6;
  SetToSubmeshArray(index - 1);
  PlanLane();
}

Matrix4x4 KfPart::RootToPartMatrix() const {
  Matrix4x4 m = Matrix4x4::Identity();
  m.m[0] = _h->pivot.m0;
  m.m[1] = _h->pivot.m1;
  m.m[4] = _h->pivot.m4;
  m.m[5] = _h->pivot.m5;
  m.m[12] = _h->pivot.m12;
  m.m[13] = _h->pivot.m13;
  return m;
}

// The resource's own image wins over the one given at construction, so a replaced resource that
// has an image brings its picture along.
const KfImageFile* KfPart::Image() const {
  if (_res->imageFile) return _res->imageFile.get();
  return _imageFile.get();
}

void KfPart::SetMaterialSlot() {
  KfPartOutput& out = _mgr->PartOutput(KfSprite::PartKey());
  _h->hasMaterial = _material != nullptr;
  if (_subMeshIndex < 0 || static_cast<size_t>(_subMeshIndex) >= out.materials.size()) return;
  out.materials[_subMeshIndex] = _material;
  out.matChanged = true;
}

void KfPart::SetColorBlendType(KfColorBlendOperation value) {
  _h->colorBlendType = value;
  _shaderType = static_cast<KfShaderType>(static_cast<int32_t>(value) |
                                          (static_cast<int32_t>(_res->AlphaBlendType) << 4));
  const KfImageFile* image = Image();
  _material = image ? image->GetMaterial(_shaderType) : nullptr;
  SetMaterialSlot();
  Touched();
}

void KfPart::WriteAlpha(float value, KfPartOutput& out) {
  if (!HasSlice()) {
    _h->alpha = value;
    return;
  }
  WriteAlphaHot(*_h, value, out);
}

void KfPart::SetAlphaValue(float value) {
  WriteAlpha(value, _mgr->PartOutput(KfSprite::PartKey()));
  Touched();
}

void KfPart::Touched() {
  _mgr->PartChanged(KfSprite::PartKey());
}

void KfPart::Show(bool v) {
  ShowTriangles(v);
  Touched();
}

void KfPart::ShowTriangles(bool v) {
  _h->visible = v;
  engine::Mesh* mesh = _mgr->PartOutput(KfSprite::PartKey()).mesh;
  if (!mesh || _subMeshIndex < 0) return;
  const int32_t n = v ? _triCount : 0;
  mesh->SetTriangles(std::span<const int>(_triIndices.data(), static_cast<size_t>(n)),
                     _subMeshIndex);
}

void KfPart::SetToSubmeshArray(int32_t index) {
  _subMeshIndex = index;
  ShowTriangles(_h->visible);
}

int32_t KfPart::CompareTo(const KfPart& other) const {
  if (_h->priority != other._h->priority) return _h->priority < other._h->priority ? -1 : 1;
  if (_index != other._index) return _index < other._index ? -1 : 1;
  return 0;
}

Color KfPart::GetBlendedColor(const KfColorRef& src, KfColorBlendOperation) {
  return static_cast<Color>(src);
}

void KfPart::TakeResource() {
  const KfPartRes& r = *_res;
  _takenRes = &r;
  _isRoot = r.MyId == 0;
  _type = r.Type;
  _track = _mgr->TrackFor(KfSprite::PartKey(), _index, _takenRes);
  _keyed = _track ? _track->flags() : r._hasAttrFlags;
  _valueColumn = _track ? _track->column() : 0;
  _offsetColumn = _track ? _track->offsetColumn() : -1;
  _colorColumn = _track ? _track->colorColumn() : -1;
  _h->shownValues = nullptr;
  _movingPose = _track && _track->poseVaries() &&
                !KfAny(_keyed & (KfKeyAttrFlags::ImageOffset | KfKeyAttrFlags::OriginOffset |
                                 KfKeyAttrFlags::Vertex));
  const bool cornersKeyed = _hasCorners && KfAny(_keyed & KfKeyAttrFlags::Vertex);
  _h->stepBits = (KfAny(_keyed & KfKeyAttrFlags::Pos) || cornersKeyed ? kRepeatVert : 0) |
                 (cornersKeyed ? kRepeatNormals : 0) |
                 (KfAny(_keyed & (KfKeyAttrFlags::User | KfKeyAttrFlags::Sound)) ? kEventKeys : 0);
  _inherit = (r.Inherits(KfKeyAttr::Trans) ? kInheritsTrans : 0) |
             (r.Inherits(KfKeyAttr::ScaleX) ? kInheritsScaleX : 0) |
             (r.Inherits(KfKeyAttr::ScaleY) ? kInheritsScaleY : 0) |
             (r.Inherits(KfKeyAttr::FlipH) ? kInheritsFlipH : 0) |
             (r.Inherits(KfKeyAttr::FlipV) ? kInheritsFlipV : 0) |
             (r.InheritRate(KfKeyAttr::Hide) > 0.5f ? kFollowsHide : 0);
  _h->valueColumn = _valueColumn;
  _h->colorColumn = _colorColumn;
  PlanLane();
}

void KfPart::PlanLane() {
  KfPartHot& h = *_h;
  h.lane = 0;
  const bool tracked = _track && _takenRes == _res.get();
  if (_isRoot) {
    // Its step is then the moving pose's: the sprite's flips, the key's angle and position,
    // the matrix alone (the parent is read from the resource: the part may not have it yet).
    // A still one repeats the values it showed, compared as Update compares them.
    if (!tracked || _broken || _index != 0 || _res->ParentId >= 0 || _hasCorners ||
        _hasTransparency || _hasTransform || (h.stepBits & kEventKeys))
      return;
    if (_movingPose)
      h.lane = KfPartHot::kLaneRoot | KfPartHot::kLaneRootMoves |
               (KfAny(_keyed & KfKeyAttrFlags::PartsCol) ? KfPartHot::kLaneColor : 0);
    else if (h.colorColumn < 0 && _offsetColumn < 0 && !KfAny(_keyed & KfKeyAttrFlags::Vertex))
      h.lane = KfPartHot::kLaneRoot;
    return;
  }
  // The sprite's loop steps a part whose pose moves from its records, with a mesh slice and
  // corners, under a parent, with nothing to call or keep in step; the rest of its path is
  // fixed by its resource and settings until it takes a resource or a scene node again.
  if (!tracked || !_movingPose || _broken || _isRoot || _type != KfPartType::Normal ||
      !_hasCorners || !HasSlice() || _hasTransform || !_parent || (h.stepBits & kEventKeys))
    return;
  const bool inheritsTrans = _hasTransparency && (_inherit & kInheritsTrans);
  // The parent's own opacity key is then read from its column of the same row.
  if (inheritsTrans && !(_parent->_track && _parent->_takenRes == _parent->_res.get())) return;
  h.lane = KfPartHot::kLane |
           (KfAny(_keyed & KfKeyAttrFlags::PartsCol) ? KfPartHot::kLaneColor : 0) |
           (_hasTransparency ? KfPartHot::kLaneOpacity : 0) |
           (inheritsTrans ? KfPartHot::kLaneInheritsTrans : 0) |
           (!_parent->_isRoot && (_inherit & kFollowsHide) ? KfPartHot::kLaneFollowsHide : 0) |
           (!(_inherit & kInheritsScaleX) ? KfPartHot::kLaneOwnScaleX : 0) |
           (!(_inherit & kInheritsScaleY) ? KfPartHot::kLaneOwnScaleY : 0);
}

// Being const, this cannot take in a replaced resource as Track does, so it uses the track only
// while that still belongs to _res. A frame the track does not hold is read from the resource.
float KfPart::KeyTrans(int32_t f) const {
  const KfFrameValues* v = _track && _takenRes == _res.get() ? _track->At(f) : nullptr;
  return v ? v->trans : _res->Trans(f);
}

void KfPart::Update(KfPartOutput& out, bool initialize) {
  if (_broken) return;
  KfSprite& s = *_mgr;
  // One record holds the attributes at this frame; past the built frames it is evaluated.
  const KfFrameRow& row = s.CurrentRow(KfSprite::PartKey());
  const int32_t f = row.index;
  const bool tracked = Track() != nullptr;
  const KfKeyAttrFlags keyed = tracked ? _keyed : _res->_hasAttrFlags;
  const bool hasColor = KfAny(keyed & KfKeyAttrFlags::PartsCol);
  const bool hasOffsets =
      KfAny(keyed & (KfKeyAttrFlags::ImageOffset | KfKeyAttrFlags::OriginOffset));
  const KfFrameValues* v =
      tracked && row.records.values ? row.records.values + _valueColumn : nullptr;
  const KfColorFrame* c = nullptr;
  const KfOffsetFrame* o = nullptr;
  if (v) {
    if (_colorColumn >= 0) c = row.records.colors + _colorColumn;
    if (_offsetColumn >= 0) o = row.records.offsets + _offsetColumn;
  } else {
    KfPartTrack::Evaluate(*_res, f, _scratchFrame, hasOffsets ? &_scratchOffsets : nullptr,
                          hasColor ? &_scratchColor : nullptr);
    v = &_scratchFrame;
    c = hasColor ? &_scratchColor : nullptr;
    o = hasOffsets ? &_scratchOffsets : nullptr;
  }
  // The records are the animation's and never change: the same records under the same
  // serial give the same pose (a 30 fps animation on a 60 Hz display shows each frame twice).
  const uint32_t serial = s.ComposeSerial(KfSprite::PartKey());
  if (v == _h->shownValues && serial == _h->shownSerial && !out.uvChanged) {
    RepeatStep(out, initialize);
    return;
  }
  // A pose that stays often shows the same values frame after frame from other records.
  const KfFrameValues* shown = _h->shownValues;
  const bool fromRecords = v != &_scratchFrame && !initialize;
  if (fromRecords && shown && serial == _h->shownSerial && !out.uvChanged &&
      StepRepeats(f, row, *v, c, o) && !s.StepsWhole(KfSprite::PartKey())) {
    _h->shownValues = v;
    _shownColor = c;
    _shownOffsets = o;
    // The step's announcements; its matrix follows a parent that moved.
    const uint8_t bits = _h->stepBits;
    if (bits & kRepeatVert) out.vertChanged = true;
    if (bits & kRepeatColor) out.colorChanged = true;
    if (out.vertChanged) {
      UpdateMatrix(out);
      if (_hasTransform) SyncTransform();
    }
    if (bits & kEventKeys) FireListenedKeys();
    return;
  }
  // A step from evaluated values (or the one made while building) is never repeated.
  _h->shownValues = fromRecords ? v : nullptr;
  _h->shownSerial = serial;
  _shownColor = c;
  _shownOffsets = o;

  if (v->prio != _h->priority) {
    _h->priority = v->prio;
    out.prioChanged = true;
  }
  UpdateVisibility(*v);
  // The steps below follow the attribute order of a part's evaluation: colour, opacity,
  // scale, rotation, position, image and origin offsets, corners, flips, UVs, matrix.

  if (hasColor) UpdateColorBlend(c, out);
  if (_hasTransparency) UpdateOpacity(f, row, *v, out);
  if (_movingPose && (_isRoot || !s.FlipsImageOnly(KfSprite::PartKey()))) {
    MovePose(*v, out);
    if (!initialize && (_h->stepBits & kEventKeys)) FireListenedKeys();
    return;
  }
  if (KfAny(keyed & KfKeyAttrFlags::Scale)) {
    if (v->scaleX != _h->scale.x || v->scaleY != _h->scale.y || _h->scale.z != 1) {
      _h->scale = Vector3(v->scaleX, v->scaleY, 1);
      out.vertChanged = _h->poseChanged = true;
    }
  }
  if (KfAny(keyed & KfKeyAttrFlags::Angle)) UpdateRotation(*v, out);
  if (KfAny(keyed & KfKeyAttrFlags::Pos)) {
    // Written every frame, changed or not: the root stays at the sprite's origin at frame 0.
    const Vector3 pos = KeyPosition(*v);
    if (!SameBits(pos, _h->pos)) {
      _h->pos = pos;
      _h->poseChanged = true;
    }
    out.vertChanged = true;
  }
  bool cornersChanged = false;
  if (KfAny(keyed & KfKeyAttrFlags::ImageOffset)) UpdateImageOffsets(*o, cornersChanged, out);
  if (KfAny(keyed & KfKeyAttrFlags::OriginOffset)) UpdateOriginOffsets(*o, cornersChanged);
  if (cornersChanged || KfAny(keyed & KfKeyAttrFlags::Vertex)) UpdateCorners(f, out);
  const bool imageOnly = !_isRoot && s.FlipsImageOnly(KfSprite::PartKey());
  UpdateFlips(*v, imageOnly, out);
  if (out.uvChanged) UpdateUVs(imageOnly, out);
  if (out.vertChanged) {
    UpdateMatrix(out);
    if (_hasTransform) SyncTransform();
  }
  if (!initialize && (_h->stepBits & kEventKeys)) FireListenedKeys();
}

[[gnu::always_inline]] inline bool KfPart::StepRepeats(int32_t f, const KfFrameRow& row,
                                                       const KfFrameValues& v,
                                                       const KfColorFrame* c,
                                                       const KfOffsetFrame* o) const {
  const KfFrameValues& shown = *_h->shownValues;
  // Values compared as they are written, a value unequal to itself (which a step would write
  // again) aside.
  if (std::memcmp(&v, &shown, sizeof v) != 0) return false;
  // A moving pose is written anew each step, and keyed corners are read at the frame.
  if (_movingPose || KfAny(_keyed & KfKeyAttrFlags::Vertex)) return false;
  // A colour record is made from its blend key alone.
  if (c != _shownColor && (!c || !_shownColor || c->value != _shownColor->value)) return false;
  if (o != _shownOffsets) {
    if (!o || !_shownOffsets) return false;
    const KfOffsetFrame& a = *o;
    const KfOffsetFrame& b = *_shownOffsets;
    if (a.imgOfsX != b.imgOfsX || a.imgOfsY != b.imgOfsY || a.imgOfsW != b.imgOfsW ||
        a.imgOfsH != b.imgOfsH || a.originOfsX != b.originOfsX || a.originOfsY != b.originOfsY)
      return false;
  }
  // The scale, angle and opacity the step would compare (so a value unequal to itself, which
  // the step writes again, steps whole): a flip carried in the scale's sign, or an angle turned
  // back under a parent that turned, is written again.
  if (KfAny(_keyed & KfKeyAttrFlags::Scale) &&
      (v.scaleX != _h->scale.x || v.scaleY != _h->scale.y || _h->scale.z != 1))
    return false;
  if (KfAny(_keyed & KfKeyAttrFlags::Angle)) {
    const KfSprite& s = *_mgr;
    const bool negate = _parent && (_parent->_h->turnsBack != (s.hFlip != s.vFlip));
    if ((negate ? -v.halfSin : v.halfSin) != _h->quaternion.z || v.halfCos != _h->quaternion.w)
      return false;
  }
  if (_hasTransparency && OpacityAt(f, row, v) != _h->alpha) return false;
  // What else the step takes from the parent but its matrix (which UpdateMatrix follows): its
  // visibility. A parent whose picture flipped set uvChanged, which steps whole.
  return !(_parent && _type == KfPartType::Normal && !_isRoot && !_parent->_isRoot &&
           !(v.flags & KfFrameValues::kBeforeFirstHide) && (_inherit & kFollowsHide) &&
           _parent->_h->visible != _h->visible);
}

[[gnu::always_inline]] inline float KfPart::OpacityAt(int32_t f, const KfFrameRow& row,
                                                      const KfFrameValues& v) const {
  float a = v.trans;
  if (!_parent || !(_inherit & kInheritsTrans)) return a;
  const KfPartHot& P = *_parent->_h;
  if (P.hasMaterial) return a * P.alpha;
  // The parent's own opacity key at f: its record in the row of frame f when it has one.
  const KfPart& parent = *_parent;
  if (row.records.values && row.index == f && parent._track &&
      parent._takenRes == parent._res.get())
    return a * row.records.values[parent._valueColumn].trans;
  return a * parent.KeyTrans(f);
}

[[gnu::always_inline]] inline void KfPart::RepeatStep(KfPartOutput& out, bool initialize) {
  const uint8_t bits = _h->stepBits;
  if (bits & kRepeatVert) out.vertChanged = true;
  if (bits & kRepeatNormals) out.normalsChanged = true;
  if (bits & kRepeatColor) out.colorChanged = true;
  if (out.vertChanged && _hasTransform) SyncTransform();
  if (!initialize && (_h->stepBits & kEventKeys)) FireListenedKeys();
}

void KfPart::FireListenedKeys() {
  const KfKeyAttrFlags keyed = _takenRes == _res.get() && _track ? _keyed : _res->_hasAttrFlags;
  // The scan over the passed frames is made only when somebody listens.
  if (KfAny(keyed & KfKeyAttrFlags::User) && OnUserDataKey.Any()) _OnEvent(KfKeyAttr::User);
  if (KfAny(keyed & KfKeyAttrFlags::Sound) && OnSoundKey.Any()) _OnEvent(KfKeyAttr::Sound);
}

[[gnu::always_inline]] inline void KfPart::UpdateVisibility(const KfFrameValues& v) {
  if (_isRoot) {
    _h->visible = !(v.flags & KfFrameValues::kHide);
    return;
  }
  if (_type != KfPartType::Normal) return;
  bool want;
  if (v.flags & KfFrameValues::kBeforeFirstHide)
    want = false;
  else if (_parent && !_parent->_isRoot && (_inherit & kFollowsHide))
    want = _parent->_h->visible;
  else
    want = !(v.flags & KfFrameValues::kHide);
  if (want != _h->visible) ShowTriangles(want);
}

[[gnu::always_inline]] inline void KfPart::UpdateColorBlend(const KfColorFrame* c,
                                                            KfPartOutput& out) {
  BlendStep(*this, *_h, c, out);
}

[[gnu::always_inline]] inline void KfPart::BlendStep(KfPart& part, KfPartHot& h,
                                                     const KfColorFrame* c, KfPartOutput& out) {
  const KfColorBlendKeyValue* v = c ? c->value : nullptr;
  const bool slice = h.vIndex >= 0;
  KfColorBlendOperation op;
  if (v) {
    op = c->op;
    if (slice && c->hasColors) std::memcpy(&out.colors[h.vIndex], c->colors, sizeof c->colors);
    out.colorChanged = true;
  } else if (h.colorBlendKeyValue) {
    if (slice)
      for (int i = 0; i < 4; ++i) out.colors[h.vIndex + i] = part._vertexColor;
    out.colorChanged = true;
    op = KfColorBlendOperation::Non;
  } else {
    op = h.colorBlendType;
  }
  h.colorBlendKeyValue = v;
  h.stepBits = v ? h.stepBits | kRepeatColor : h.stepBits & ~kRepeatColor;
  if (op != h.colorBlendType) {
    part.SetColorBlendType(op);
    // The new shader takes opacity from another place.
    part.SetAlphaValue(h.alpha);
  }
}

[[gnu::always_inline]] inline void KfPart::UpdateOpacity(int32_t f, const KfFrameRow& row,
                                                         const KfFrameValues& v,
                                                         KfPartOutput& out) {
  const float a = OpacityAt(f, row, v);
  if (a != _h->alpha) WriteAlpha(a, out);
}

[[gnu::always_inline]] inline void KfPart::UpdateRotation(const KfFrameValues& v,
                                                          KfPartOutput& out) {
  if (TurnTo(v)) out.vertChanged = _h->poseChanged = true;
}

[[gnu::always_inline]] inline bool KfPart::TurnTo(const KfFrameValues& v) {
  const KfSprite& s = *_mgr;
  return TurnHot(*_h, _parent ? _parent->_h : nullptr, s.hFlip != s.vFlip, v);
}

// Key positions count y downward and part space upward, hence the negated y; _rootPivot is zero
// except for a part of type Root.
[[gnu::always_inline]] inline Vector3 KfPart::KeyPosition(const KfFrameValues& v) const {
  return Vector3(static_cast<float>(v.posX), -static_cast<float>(v.posY), 0) + _rootPivot;
}

void KfPart::UpdateImageOffsets(const KfOffsetFrame& v, bool& cornersChanged, KfPartOutput& out) {
  const KfPartRes& r = *_res;
  bool sizeChanged = false;
  if (v.imgOfsX != _imgOfsX) {
    _imgOfsX = v.imgOfsX;
    out.uvChanged = true;
  }
  if (v.imgOfsY != _imgOfsY) {
    _imgOfsY = v.imgOfsY;
    out.uvChanged = true;
  }
  if (v.imgOfsW != _imgOfsW) {
    _imgOfsW = v.imgOfsW;
    out.uvChanged = sizeChanged = true;
  }
  if (v.imgOfsH != _imgOfsH) {
    _imgOfsH = v.imgOfsH;
    out.uvChanged = sizeChanged = true;
  }
  // Moving the picture only shifts texture coordinates, but a new size also needs new corners:
  // Left 10, Right 42 and a width offset of 8 give a quad 40 wide.
  if (sizeChanged) {
    const Vector2 size(static_cast<float>(r.PicArea.Right - r.PicArea.Left + _imgOfsW),
                       static_cast<float>(r.PicArea.Bottom - r.PicArea.Top + _imgOfsH));
    if (_hasCorners) _orgVertices = r.GetVertices(size);
    cornersChanged = true;
  }
}

[[gnu::always_inline]] inline void KfPart::UpdateOriginOffsets(const KfOffsetFrame& o,
                                                               bool& cornersChanged) {
  // Moving the origin one way moves the picture the other way, and y is turned over once more for
  // the upward axis: offsets 5 and 3 shift the corners by (-5, 3).
  const float x = -static_cast<float>(o.originOfsX);
  const float y = static_cast<float>(o.originOfsY);
  if (x != _originOffset.x) {
    _originOffset.x = x;
    cornersChanged = true;
  }
  if (y != _originOffset.y) {
    _originOffset.y = y;
    cornersChanged = true;
  }
}

void KfPart::UpdateCorners(int32_t f, KfPartOutput& out) {
  const KfPartRes& r = *_res;
  if (!_hasCorners) return;
  const KfVertexKeyValue* vk = r.HasAttrFlags(KfKeyAttrFlags::Vertex) ? r.Vertex(f) : nullptr;
  const bool origin = r.HasAttrFlags(KfKeyAttrFlags::OriginOffset);
  std::array<Vector3, 4> corners;
  for (int i = 0; i < 4; ++i) {
    Vector3 p = _orgVertices[i];
    if (vk) p += vk->Vertex3(i);
    if (origin) p += _originOffset;
    corners[i] = p;
  }
  SetCorners(corners);
  _h->poseChanged = true;
  out.vertChanged = true;
  out.normalsChanged = true;
}

[[gnu::always_inline]] inline void KfPart::UpdateFlips(const KfFrameValues& fv, bool imageOnly,
                                                       KfPartOutput& out) {
  KfSprite& s = *_mgr;
  bool h, v;
  if (_isRoot) {
    h = s.hFlip;
    v = s.vFlip;
  } else {
    h = (fv.flags & KfFrameValues::kFlipH) != 0;
    v = (fv.flags & KfFrameValues::kFlipV) != 0;
    if (imageOnly && _parent && !_parent->_isRoot) {
      const bool inhH = _inherit & kInheritsFlipH;
      const bool inhV = _inherit & kInheritsFlipV;
      h = h != (inhH && _parent->_h->flipH);
      v = v != (inhV && _parent->_h->flipV);
    }
  }
  if (!imageOnly) {
    if ((h && _h->scale.x > 0) || (!h && _h->scale.x < 0)) {
      _h->scale.x = -_h->scale.x;
      out.vertChanged = _h->poseChanged = true;
    }
    if ((v && _h->scale.y > 0) || (!v && _h->scale.y < 0)) {
      _h->scale.y = -_h->scale.y;
      out.vertChanged = _h->poseChanged = true;
    }
  }
  if (h != _h->flipH || v != _h->flipV) {
    _h->flipH = h;
    _h->flipV = v;
    if (imageOnly) out.uvChanged = true;
  }
}

void KfPart::UpdateUVs(bool imageOnly, KfPartOutput& out) {
  const KfPartRes& r = *_res;
  if (!HasSlice()) return;
  // A part with image offsets shows its picture moved by its own offsets; the others show
  // the stored coordinates.
  std::array<Vector2, 4> uvs;
  if (r.HasAttrFlags(KfKeyAttrFlags::ImageOffset)) {
    uvs = r.UVsAt(_imgOfsX, _imgOfsY, _imgOfsW, _imgOfsH);
  } else {
    if (r.UVs.size() != 4) return;
    std::copy(r.UVs.begin(), r.UVs.end(), uvs.begin());
  }
  Vector2* uv = &out.uvs[_vIndex];
  const int row = !imageOnly ? -1 : _h->flipH && _h->flipV ? 2 : _h->flipV ? 1 : _h->flipH ? 0 : -1;
  for (int i = 0; i < 4; ++i) uv[i] = uvs[row < 0 ? i : _flippedUvIndices[row][i]];
}

[[gnu::always_inline]] inline void KfPart::MovePose(const KfFrameValues& v, KfPartOutput& out) {
  KfSprite& s = *_mgr;
  // The same values as the attribute steps, written without comparing (but the angle): the
  // flips are the signs of the scale (the root's are the sprite's).
  const bool h = _isRoot ? s.hFlip : (v.flags & KfFrameValues::kFlipH) != 0;
  const bool vf = _isRoot ? s.vFlip : (v.flags & KfFrameValues::kFlipV) != 0;
  FlipScale(*_h, v, h, vf);
  TurnTo(v);
  _h->pos = KeyPosition(v);
  out.vertChanged = true;
  _h->poseChanged = true;
  UpdateMatrix(out);
  if (_hasTransform) SyncTransform();
  if (out.uvChanged) UpdateUVs(false, out);
}

[[gnu::always_inline]] inline bool KfPart::MatrixInputs(Vector3& p, Vector3& sc) {
  // A parent recomposes whenever its own pose changes, its scale included, so its serial
  // covers the scale divided out below.
  const uint32_t parentSerial = _parent ? _parent->_h->matrixSerial : 0;
  const uint32_t spriteSerial = _mgr->ComposeSerial(KfSprite::PartKey());
  if (!_h->poseChanged && parentSerial == _h->composedParentSerial &&
      spriteSerial == _h->composedSpriteSerial)
    return false;
  const KfPartHot* parent = _parent ? _parent->_h : nullptr;
  const uint8_t own = (_inherit & kInheritsScaleX ? 0 : KfPartHot::kLaneOwnScaleX) |
                      (_inherit & kInheritsScaleY ? 0 : KfPartHot::kLaneOwnScaleY);
  MatrixInputsHot(*_h, parent, spriteSerial, own, p, sc);
  return true;
}

[[gnu::always_inline]] inline void KfPart::UpdateMatrix(KfPartOutput& out) {
  Vector3 p, sc;
  if (!MatrixInputs(p, sc)) return;
  ComposeHot(*_h, _parent ? _parent->_h : nullptr, p, sc, _hasCorners && HasSlice(), out);
}

[[gnu::always_inline]] inline uint8_t KfPart::StepLane(KfSprite& s,
                                                       const std::unique_ptr<KfPart>* parts,
                                                       KfPartHot* hot, size_t i,
                                                       const KfFrameRow& row, bool mirrors,
                                                       KfPartOutput& out) {
  KfPartHot& h = hot[i];
  const KfFrameValues& v = row.records.values[h.valueColumn];
  const uint32_t serial = s.ComposeSerial(KfSprite::PartKey());
  if (&v == h.shownValues && serial == h.shownSerial) {
    // The same records under the same serial: the part's own step repeats its announcements.
    KfPart& part = *parts[i];
    part.Update(out, false);
    return part.RepeatBits();
  }
  // The steps of Update for such a part, in its order, on the records alone.
  h.shownValues = &v;
  h.shownSerial = serial;
  if (v.prio != h.priority) {
    h.priority = v.prio;
    out.prioChanged = true;
  }
  bool want;
  if (v.flags & KfFrameValues::kBeforeFirstHide)
    want = false;
  else if (h.lane & KfPartHot::kLaneFollowsHide)
    want = hot[h.parent].visible;
  else
    want = !(v.flags & KfFrameValues::kHide);
  if (want != h.visible) parts[i]->ShowTriangles(want);
  if (h.lane & KfPartHot::kLaneColor)
    BlendStep(*parts[i], h, h.colorColumn >= 0 ? row.records.colors + h.colorColumn : nullptr, out);
  // A part on the lane has a parent: the helpers' checks for none go.
  const KfPartHot* parent = hot + h.parent;
  if (!parent) __builtin_unreachable();
  const KfPartHot& P = *parent;
  if (h.lane & KfPartHot::kLaneOpacity) {
    float a = v.trans;
    if (h.lane & KfPartHot::kLaneInheritsTrans)
      a *= P.hasMaterial ? P.alpha : row.records.values[P.valueColumn].trans;
    if (a != h.alpha) WriteAlphaHot(h, a, out);
  }
  FlipScale(h, v, (v.flags & KfFrameValues::kFlipH) != 0, (v.flags & KfFrameValues::kFlipV) != 0);
  TurnHot(h, &P, mirrors, v);
  // The position in the parent's space (a part but the root has no pivot to add).
  // The sums with a zero pivot, whose y is never -0 (written out: compilers may fold a sum with
  // a constant zero away).
  h.pos = Vector3(static_cast<float>(v.posX), v.posY == 0 ? 0.0f : -static_cast<float>(v.posY), 0);
  out.vertChanged = true;
  Vector3 p, sc;
  MatrixInputsHot(h, &P, s.ComposeSerial(KfSprite::PartKey()), h.lane, p, sc);
  ComposeHot(h, &P, p, sc, true, out);
  return h.stepBits;
}

[[gnu::always_inline]] inline uint8_t KfPart::StepRootLane(KfSprite& s, KfPart& root, KfPartHot& h,
                                                           const KfFrameRow& row, bool mirrors,
                                                           KfPartOutput& out) {
  const KfFrameValues& v = row.records.values[h.valueColumn];
  const uint32_t serial = s.ComposeSerial(KfSprite::PartKey());
  if (&v == h.shownValues && serial == h.shownSerial) {
    root.Update(out, false);
    return root.RepeatBits();
  }
  if (!(h.lane & KfPartHot::kLaneRootMoves)) {
    // A still root showing the values it showed under the same serial: the announcements,
    // and the matrix when the sprite's serial moved (StepRepeats and its caller in Update).
    const KfFrameValues* shown = h.shownValues;
    const KfKeyAttrFlags keyed = root._keyed;
    if (shown && serial == h.shownSerial && !root._shownColor && !root._shownOffsets &&
        std::memcmp(&v, shown, sizeof v) == 0 &&
        (!KfAny(keyed & KfKeyAttrFlags::Scale) ||
         (v.scaleX == h.scale.x && v.scaleY == h.scale.y && h.scale.z == 1)) &&
        (!KfAny(keyed & KfKeyAttrFlags::Angle) ||
         (v.halfSin == h.quaternion.z && v.halfCos == h.quaternion.w))) {
      h.shownValues = &v;
      const uint8_t bits = h.stepBits;
      if (bits & kRepeatVert) out.vertChanged = true;
      if (bits & kRepeatColor) out.colorChanged = true;
      if (out.vertChanged) root.UpdateMatrix(out);
      return bits;
    }
    root.Update(out, false);
    return root.RepeatBits();
  }
  // The steps of Update for the root whose pose moves, in its order.
  h.shownValues = &v;
  h.shownSerial = serial;
  if (v.prio != h.priority) {
    h.priority = v.prio;
    out.prioChanged = true;
  }
  h.visible = !(v.flags & KfFrameValues::kHide);
  if (h.lane & KfPartHot::kLaneColor)
    BlendStep(root, h, h.colorColumn >= 0 ? row.records.colors + h.colorColumn : nullptr, out);
  FlipScale(h, v, s.hFlip, s.vFlip);
  TurnHot(h, nullptr, mirrors, v);
  h.pos = root.KeyPosition(v);
  out.vertChanged = true;
  Vector3 p, sc;
  MatrixInputsHot(h, nullptr, serial, 0, p, sc);
  ComposeHot(h, nullptr, p, sc, false, out);
  return h.stepBits;
}

size_t KfPart::StepLanes(KfSprite& s, const std::unique_ptr<KfPart>* parts, KfPartHot* hot,
                         size_t i, size_t n, const KfFrameRow& row, KfPartOutput& out,
                         uint8_t& bits) {
  // Nothing a part on the lane does calls out or moves the frame: the row holds for the run.
  const bool mirrors = s.hFlip != s.vFlip;
  uint8_t b = bits;
  if (i == 0 && (hot[0].lane & KfPartHot::kLaneRoot)) {
    b |= StepRootLane(s, *parts[0], hot[0], row, mirrors, out);
    ++i;
  }
  for (; i < n && (hot[i].lane & KfPartHot::kLane) && !out.uvChanged; ++i)
    b |= StepLane(s, parts, hot, i, row, mirrors, out);
  bits = b;
  return i;
}

void KfPart::SetCorners(const std::array<Vector3, 4>& corners) {
  _vertPositions = corners;
  for (int i = 0; i < 4; ++i) {
    _h->corners.x[i] = corners[i].x;
    _h->corners.y[i] = corners[i].y;
    _h->corners.z[i] = corners[i].z;
  }
  MakeDepthBox(_h->corners.z, _h->cornerDepth);
}

void KfPart::SyncTransform() {
  engine::GameObject* node = _transform.get();
  if (!node) return;
  engine::Transform& t = node->transform();
  t.localPosition = _h->pos;
  t.localRotation = _h->quaternion;
  t.localScale = _h->scale;
}

engine::Transform* KfPart::CreateTransform() {
  if (engine::GameObject* node = _transform.get()) return &node->transform();
  engine::Transform* parentNode = _parent ? _parent->CreateTransform() : &_mgr->transform();
  engine::World& world = parentNode->gameObject().world();
  engine::GameObject* node = world.CreateObject(_res->Name, &parentNode->gameObject());
  _transform = node->SelfRef();
  _hasTransform = true;
  PlanLane();
  SyncTransform();
  Touched();
  return &node->transform();
}

std::shared_ptr<engine::Material> KfPart::IndividualizeMaterial(bool mulMatColor) {
  if (!_material) return nullptr;
  if (_individualMaterial) return _individualMaterial;
  _individualMaterial = std::make_shared<engine::Material>(*_material);
  if (!_originalMaterial) _originalMaterial = _material;
  _material = _individualMaterial;
  if (mulMatColor) {
    const int32_t t = static_cast<int32_t>(_h->colorBlendType) |
                      (static_cast<int32_t>(_res->AlphaBlendType) << 4) | 0x100;
    _individualMaterial->shader = KfShaderManager::Get(static_cast<KfShaderType>(t), false);
  }
  SetMaterialSlot();
  Touched();
  return _individualMaterial;
}

void KfPart::ChangeMaterial(std::shared_ptr<engine::Material> mat) {
  // Only the first change records the original, so several changes in a row still revert to the
  // material before them all. A null mat is accepted and clears _hasMaterial, which changes how
  // children inherit opacity.
  if (!_originalMaterial) _originalMaterial = _material;
  _material = std::move(mat);
  SetMaterialSlot();
  Touched();
}

void KfPart::RevertChangedMaterial() {
  if (!_originalMaterial) return;
  _individualMaterial.reset();
  _material = _originalMaterial;
  SetMaterialSlot();
  Touched();
}

void KfPart::DeleteResources() {
  // Drops only this reference; while _material still points to the copy, the copy lives on.
  _individualMaterial.reset();
}

template <class Key>
void KfPart::FireKey(KfKeyAttr attr, const Key& key) {
  // _OnEvent compiles this for the key types of other attributes too, whose values cannot be
  // passed to the listeners; for those only the warning remains. A key with a null value fires
  // nothing.
  if constexpr (std::is_base_of_v<KfAttrValueInterface, typename Key::ValueKind>) {
    if (!key.Value) return;
    if (attr == KfKeyAttr::Sound) {
      OnSoundKey.Invoke(*this, *key.Value);
      return;
    }
    if (attr == KfKeyAttr::User) {
      OnUserDataKey.Invoke(*this, *key.Value);
      return;
    }
  }
  engine::Log::Warning("Not implemented event: " + KfEnumText(attr));
}

template <class Slot, class Key>
void KfPart::ScanKeys(KfKeyAttr attr, const std::vector<Slot>& slots,
                      const std::vector<Key>& keys) {
  if (slots.empty()) return;
  // The frames passed as the scan begins: a callback that changes the play state meanwhile
  // takes effect from the next scan on.
  for (const int32_t frame : _mgr->PassedFrames(KfSprite::PartKey())) {
    const size_t n = slots.size();
    const Slot& slot = frame >= 0 && static_cast<size_t>(frame) < n ? slots[frame] : slots[0];
    const int32_t k = slot._RefKeyIndex;
    if (k >= 0 && static_cast<size_t>(k) < keys.size() && keys[k]._Time == frame)
      FireKey(attr, keys[k]);
  }
}

void KfPart::_OnEvent(KfKeyAttr attr) {
  const bool known = _res->VisitAttr(
      attr, [&](const auto& keys, const auto& values) { ScanKeys(attr, values, keys); });
  if (!known) engine::Log::Warning("Not implemented event: " + KfEnumText(attr));
}
