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
  return std::memcmp(&a, &b, sizeof(T)) == 0;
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
    : _mgr(&manager), _res(std::move(partRes)), _imageFile(std::move(imageFile)) {
  _originOffset = Vector3(0, 0, 0);
  _subMeshIndex = index - 1;
  _index = index;
  _vIndex = (index - 1) * 4;
  TakeResource();
  const KfPartRes& r = *_res;
  if (r.ParentId >= 0) {
    _parent = manager.Sprite(KfSprite::PartKey(), r.ParentId);
    if (!_parent) {
      engine::Log::Error("##### parent sprite must be created already!!");
      _broken = true;
      return;
    }
  }
  _pivot = Pivot{};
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
  _visible = !r.Hide(0);
  _flipH = _flipV = false;
  _pos = Vector3(0, 0, 0);
  _quaternion = Quaternion::Identity();
  _scale = Vector3(1, 1, 1);
  if (!_hasCorners) return;

  _useCgShader = engine::Device::graphicsShaderLevel() >= 20;
  KfPartOutput& out = manager.PartOutput(KfSprite::PartKey());
  const bool bound = r.Type == KfPartType::Bound;
  _vertexColor = bound ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
  for (int i = 0; i < 4; ++i) {
    out.uvs[_vIndex + i] = bound || r.UVs.size() != 4 ? Vector2(0, 0) : r.UVs[i];
    out.colors[_vIndex + i] = _vertexColor;
  }
  if (bound) {
    _visible = false;
    _hasTransparency = true;
    SetAlphaValue(0.5f);
  } else {
    SetColorBlendType(KfColorBlendOperation::Non);
    _hasTransparency = r.HasTrancparency || (_parent && r.Inherits(KfKeyAttr::Trans));
    SetAlphaValue(r.Trans(0));
    _material = _imageFile ? _imageFile->GetMaterial(_shaderType) : nullptr;
    _hasMaterial = _material != nullptr;
  }
  Update(out, true);
  const int32_t v = _vIndex;
  _triIndices = {v, v + 1, v + 2, v + 2, v + 3, v};
  _triCount = 6;
  SetToSubmeshArray(index - 1);
}

Matrix4x4 KfPart::RootToPartMatrix() const {
  Matrix4x4 m = Matrix4x4::Identity();
  m.m[0] = _pivot.m0;
  m.m[1] = _pivot.m1;
  m.m[4] = _pivot.m4;
  m.m[5] = _pivot.m5;
  m.m[12] = _pivot.m12;
  m.m[13] = _pivot.m13;
  return m;
}

const KfImageFile* KfPart::Image() const {
  if (_res->imageFile) return _res->imageFile.get();
  return _imageFile.get();
}

void KfPart::SetMaterialSlot() {
  KfPartOutput& out = _mgr->PartOutput(KfSprite::PartKey());
  _hasMaterial = _material != nullptr;
  if (_subMeshIndex < 0 || static_cast<size_t>(_subMeshIndex) >= out.materials.size()) return;
  out.materials[_subMeshIndex] = _material;
  out.matChanged = true;
}

void KfPart::SetColorBlendType(KfColorBlendOperation value) {
  _colorBlendType = value;
  _shaderType = static_cast<KfShaderType>(static_cast<int32_t>(value) |
                                          (static_cast<int32_t>(_res->AlphaBlendType) << 4));
  const KfImageFile* image = Image();
  _material = image ? image->GetMaterial(_shaderType) : nullptr;
  SetMaterialSlot();
  Touched();
}

void KfPart::WriteAlpha(float value, KfPartOutput& out) {
  _alpha = value;
  if (!HasSlice()) return;
  if (_useCgShader && _colorBlendType != KfColorBlendOperation::Non) {
    Vector2* e = &out.extras[_vIndex];
    e[0].y = e[1].y = e[2].y = e[3].y = value;
    out.extraChanged = true;
  } else {
    Color* c = &out.colors[_vIndex];
    c[0].a = c[1].a = c[2].a = c[3].a = value;
    out.colorChanged = true;
  }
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
  _visible = v;
  engine::Mesh* mesh = _mgr->PartOutput(KfSprite::PartKey()).mesh;
  if (!mesh || _subMeshIndex < 0) return;
  const int32_t n = v ? _triCount : 0;
  mesh->SetTriangles(std::span<const int>(_triIndices.data(), static_cast<size_t>(n)),
                     _subMeshIndex);
}

void KfPart::SetToSubmeshArray(int32_t index) {
  _subMeshIndex = index;
  ShowTriangles(_visible);
}

int32_t KfPart::CompareTo(const KfPart& other) const {
  if (_priority != other._priority) return _priority < other._priority ? -1 : 1;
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
  _shownValues = nullptr;
  _movingPose = _track && _track->poseVaries() &&
                !KfAny(_keyed & (KfKeyAttrFlags::ImageOffset | KfKeyAttrFlags::OriginOffset |
                                 KfKeyAttrFlags::Vertex));
  const bool cornersKeyed = _hasCorners && KfAny(_keyed & KfKeyAttrFlags::Vertex);
  _stepBits = (KfAny(_keyed & KfKeyAttrFlags::Pos) || cornersKeyed ? kRepeatVert : 0) |
              (cornersKeyed ? kRepeatNormals : 0) |
              (KfAny(_keyed & (KfKeyAttrFlags::User | KfKeyAttrFlags::Sound)) ? kEventKeys : 0);
  _inherit = (r.Inherits(KfKeyAttr::Trans) ? kInheritsTrans : 0) |
             (r.Inherits(KfKeyAttr::ScaleX) ? kInheritsScaleX : 0) |
             (r.Inherits(KfKeyAttr::ScaleY) ? kInheritsScaleY : 0) |
             (r.Inherits(KfKeyAttr::FlipH) ? kInheritsFlipH : 0) |
             (r.Inherits(KfKeyAttr::FlipV) ? kInheritsFlipV : 0) |
             (r.InheritRate(KfKeyAttr::Hide) > 0.5f ? kFollowsHide : 0);
}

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
  if (v == _shownValues && serial == _shownSerial && !out.uvChanged) {
    RepeatStep(out, initialize);
    return;
  }
  // A step from evaluated values (or the one made while building) is never repeated.
  _shownValues = v != &_scratchFrame && !initialize ? v : nullptr;
  _shownSerial = serial;

  if (v->prio != _priority) {
    _priority = v->prio;
    out.prioChanged = true;
  }
  UpdateVisibility(*v);
  // The steps below follow the attribute order of a part's evaluation: colour, opacity,
  // scale, rotation, position, image and origin offsets, corners, flips, UVs, matrix.

  if (hasColor) UpdateColorBlend(c, out);
  if (_hasTransparency) UpdateOpacity(f, *v, out);
  if (_movingPose && (_isRoot || !s.FlipsImageOnly(KfSprite::PartKey()))) {
    MovePose(*v, out);
    if (!initialize && (_stepBits & kEventKeys)) FireListenedKeys();
    return;
  }
  if (KfAny(keyed & KfKeyAttrFlags::Scale)) {
    if (v->scaleX != _scale.x || v->scaleY != _scale.y || _scale.z != 1) {
      _scale = Vector3(v->scaleX, v->scaleY, 1);
      out.vertChanged = _poseChanged = true;
    }
  }
  if (KfAny(keyed & KfKeyAttrFlags::Angle)) UpdateRotation(*v, out);
  if (KfAny(keyed & KfKeyAttrFlags::Pos)) {
    // Written every frame, changed or not: the root stays at the sprite's origin at frame 0.
    const Vector3 pos = KeyPosition(*v);
    if (!SameBits(pos, _pos)) {
      _pos = pos;
      _poseChanged = true;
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
  if (!initialize && (_stepBits & kEventKeys)) FireListenedKeys();
}

[[gnu::always_inline]] inline void KfPart::RepeatStep(KfPartOutput& out, bool initialize) {
  const uint8_t bits = _stepBits;
  if (bits & kRepeatVert) out.vertChanged = true;
  if (bits & kRepeatNormals) out.normalsChanged = true;
  if (bits & kRepeatColor) out.colorChanged = true;
  if (out.vertChanged && _hasTransform) SyncTransform();
  if (!initialize && (_stepBits & kEventKeys)) FireListenedKeys();
}

void KfPart::FireListenedKeys() {
  const KfKeyAttrFlags keyed = _takenRes == _res.get() && _track ? _keyed : _res->_hasAttrFlags;
  if (KfAny(keyed & KfKeyAttrFlags::User) && OnUserDataKey.Any()) _OnEvent(KfKeyAttr::User);
  if (KfAny(keyed & KfKeyAttrFlags::Sound) && OnSoundKey.Any()) _OnEvent(KfKeyAttr::Sound);
}

[[gnu::always_inline]] inline void KfPart::UpdateVisibility(const KfFrameValues& v) {
  if (_isRoot) {
    _visible = !(v.flags & KfFrameValues::kHide);
    return;
  }
  if (_type != KfPartType::Normal) return;
  bool want;
  if (v.flags & KfFrameValues::kBeforeFirstHide)
    want = false;
  else if (_parent && !_parent->_isRoot && (_inherit & kFollowsHide))
    want = _parent->_visible;
  else
    want = !(v.flags & KfFrameValues::kHide);
  if (want != _visible) ShowTriangles(want);
}

[[gnu::always_inline]] inline void KfPart::UpdateColorBlend(const KfColorFrame* c,
                                                            KfPartOutput& out) {
  const KfColorBlendKeyValue* v = c ? c->value : nullptr;
  KfColorBlendOperation op;
  if (v) {
    op = c->op;
    if (HasSlice() && c->hasColors) std::memcpy(&out.colors[_vIndex], c->colors, sizeof c->colors);
    out.colorChanged = true;
  } else if (_colorBlendKeyValue) {
    if (HasSlice())
      for (int i = 0; i < 4; ++i) out.colors[_vIndex + i] = _vertexColor;
    out.colorChanged = true;
    op = KfColorBlendOperation::Non;
  } else {
    op = _colorBlendType;
  }
  _colorBlendKeyValue = v;
  _stepBits = v ? _stepBits | kRepeatColor : _stepBits & ~kRepeatColor;
  if (op != _colorBlendType) {
    SetColorBlendType(op);
    // The new shader takes opacity from another place.
    SetAlphaValue(_alpha);
  }
}

[[gnu::always_inline]] inline void KfPart::UpdateOpacity(int32_t f, const KfFrameValues& v,
                                                         KfPartOutput& out) {
  float a = v.trans;
  const bool inherits = _inherit & kInheritsTrans;
  if (_parent && inherits) a *= _parent->_hasMaterial ? _parent->_alpha : _parent->KeyTrans(f);
  if (a != _alpha) WriteAlpha(a, out);
}

[[gnu::always_inline]] inline void KfPart::UpdateRotation(const KfFrameValues& v,
                                                          KfPartOutput& out) {
  if (TurnTo(v)) out.vertChanged = _poseChanged = true;
}

[[gnu::always_inline]] inline bool KfPart::TurnTo(const KfFrameValues& v) {
  const KfSprite& s = *_mgr;
  // The angle turns the other way under a mirroring parent or sprite: a negated angle has the
  // negated half sine and the same half cosine.
  const bool negate = _parent && (_parent->_turnsBack != (s.hFlip != s.vFlip));
  // Only z and w vary: the part turns about z alone. Compared, so that an unkeyed or zero angle
  // keeps the sign of its zero.
  const float z = negate ? -v.halfSin : v.halfSin;
  if (z == _quaternion.z && v.halfCos == _quaternion.w) return false;
  _quaternion = Quaternion(0, 0, z, v.halfCos);
  return true;
}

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
  if (sizeChanged) {
    const Vector2 size(static_cast<float>(r.PicArea.Right - r.PicArea.Left + _imgOfsW),
                       static_cast<float>(r.PicArea.Bottom - r.PicArea.Top + _imgOfsH));
    if (_hasCorners) _orgVertices = r.GetVertices(size);
    cornersChanged = true;
  }
}

[[gnu::always_inline]] inline void KfPart::UpdateOriginOffsets(const KfOffsetFrame& o,
                                                               bool& cornersChanged) {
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
  _poseChanged = true;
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
      h = h != (inhH && _parent->_flipH);
      v = v != (inhV && _parent->_flipV);
    }
  }
  if (!imageOnly) {
    if ((h && _scale.x > 0) || (!h && _scale.x < 0)) {
      _scale.x = -_scale.x;
      out.vertChanged = _poseChanged = true;
    }
    if ((v && _scale.y > 0) || (!v && _scale.y < 0)) {
      _scale.y = -_scale.y;
      out.vertChanged = _poseChanged = true;
    }
  }
  if (h != _flipH || v != _flipV) {
    _flipH = h;
    _flipV = v;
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
  const int row = !imageOnly ? -1 : _flipH && _flipV ? 2 : _flipV ? 1 : _flipH ? 0 : -1;
  for (int i = 0; i < 4; ++i) uv[i] = uvs[row < 0 ? i : _flippedUvIndices[row][i]];
}

[[gnu::always_inline]] inline void KfPart::MovePose(const KfFrameValues& v, KfPartOutput& out) {
  KfSprite& s = *_mgr;
  // The same values as the attribute steps, written without comparing (but the angle): the
  // flips are the signs of the scale (the root's are the sprite's).
  const bool h = _isRoot ? s.hFlip : (v.flags & KfFrameValues::kFlipH) != 0;
  const bool vf = _isRoot ? s.vFlip : (v.flags & KfFrameValues::kFlipV) != 0;
  float sx = v.scaleX, sy = v.scaleY;
  if (h ? sx > 0 : sx < 0) sx = -sx;
  if (vf ? sy > 0 : sy < 0) sy = -sy;
  _scale = Vector3(sx, sy, 1);
  _flipH = h;
  _flipV = vf;
  TurnTo(v);
  _pos = KeyPosition(v);
  out.vertChanged = true;
  _poseChanged = true;
  UpdateMatrix(out);
  if (_hasTransform) SyncTransform();
  if (out.uvChanged) UpdateUVs(false, out);
}

[[gnu::always_inline]] inline bool KfPart::MatrixInputs(Vector3& p, Vector3& sc) {
  // A parent recomposes whenever its own pose changes, its scale included, so its serial
  // covers the scale divided out below.
  const uint32_t parentSerial = _parent ? _parent->_matrixSerial : 0;
  if (!_poseChanged && parentSerial == _composedParentSerial &&
      _mgr->ComposeSerial(KfSprite::PartKey()) == _composedSpriteSerial)
    return false;
  _poseChanged = false;
  _composedParentSerial = parentSerial;
  _composedSpriteSerial = _mgr->ComposeSerial(KfSprite::PartKey());
  ++_matrixSerial;
  p = _pos;
  sc = _scale;
  if (_parent) {
    // A part that does not inherit a scale axis keeps its own size on it.
    if (!(_inherit & kInheritsScaleX)) {
      p.x /= _parent->_scale.x;
      sc.x /= _parent->_scale.x;
    }
    if (!(_inherit & kInheritsScaleY)) {
      p.y /= _parent->_scale.y;
      sc.y /= _parent->_scale.y;
    }
  }
  return true;
}

[[gnu::always_inline]] inline void KfPart::UpdateMatrix(KfPartOutput& out) {
  Vector3 p, sc;
  if (!MatrixInputs(p, sc)) return;
  const Quaternion& q = _quaternion;
  // A part's pose is a turn about z, a scale in x and y and a move in x and y, and so is every
  // parent's: the matrix keeps z, and only six entries vary (those of the general product
  // without its zero terms). The entries stay in locals for the corners (reading them back
  // from the matrix would wait on the stores).
  const float zz = q.z * q.z, wz = q.w * q.z;
  const float a = (1 - 2 * zz) * sc.x, c = (2 * wz) * sc.x;
  const float b = (-2 * wz) * sc.y, d = (1 - 2 * zz) * sc.y;
  float m0 = a, m1 = c, m4 = b, m5 = d, m12 = p.x, m13 = p.y;
  if (_parent) {
    const Pivot& P = _parent->_pivot;
    m0 = P.m0 * a + P.m4 * c;
    m1 = P.m1 * a + P.m5 * c;
    m4 = P.m0 * b + P.m4 * d;
    m5 = P.m1 * b + P.m5 * d;
    m12 = P.m0 * p.x + P.m4 * p.y + P.m12;
    m13 = P.m1 * p.x + P.m5 * p.y + P.m13;
  }
  _pivot = Pivot{m0, m1, m4, m5, m12, m13};
  _turnsBack = m0 * m5 < 0;
  if (_hasCorners && HasSlice()) WriteCorners2D(out, m0, m1, m4, m5, m12, m13);
}

[[gnu::always_inline]] inline void KfPart::WriteCorners2D(KfPartOutput& out, float m0, float m1,
                                                          float m4, float m5, float m12,
                                                          float m13) {
  // The four corners at once, lane by lane the same sums as one corner at a time:
  // x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13, z kept.
  using F4 = float __attribute__((vector_size(16)));
  F4 x, y, z;
  std::memcpy(&x, _corners.x, sizeof x);
  std::memcpy(&y, _corners.y, sizeof y);
  std::memcpy(&z, _corners.z, sizeof z);
  const F4 xs = x * m0 + y * m4 + m12;
  const F4 ys = x * m1 + y * m5 + m13;
  // Into four points of three floats: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
  const F4 lo = __builtin_shufflevector(xs, ys, 0, 4, 1, 5);  // x0 y0 x1 y1
  const F4 hi = __builtin_shufflevector(xs, ys, 2, 6, 3, 7);  // x2 y2 x3 y3
  const F4 yz = __builtin_shufflevector(lo, z, 3, 5, 3, 5);   // y1 z1
  const F4 out0 = __builtin_shufflevector(lo, z, 0, 1, 4, 2);
  const F4 out1 = __builtin_shufflevector(yz, hi, 0, 1, 4, 5);
  const F4 out2 = __builtin_shufflevector(z, hi, 2, 6, 7, 3);
  float* corner = &out.vertices[_vIndex].x;
  std::memcpy(corner, &out0, sizeof out0);
  std::memcpy(corner + 4, &out1, sizeof out1);
  std::memcpy(corner + 8, &out2, sizeof out2);
  MakeSliceBox(out.boxes[static_cast<size_t>(_vIndex) / 4], xs, ys, z);
  out.boxesChanged = true;
  // The normals of a flat quad follow only the turning of its triangles, which a matrix keeps
  // or reverses by the sign of its determinant: they need recomputing when that sign changes
  // (or the corners do).
  const float det = m0 * m5 - m1 * m4;
  const int8_t sign = det > 0 ? 1 : det < 0 ? -1 : 0;
  if (sign != _normalSigns) {
    _normalSigns = sign;
    out.normalsChanged = true;
  }
}

void KfPart::SetCorners(const std::array<Vector3, 4>& corners) {
  _vertPositions = corners;
  for (int i = 0; i < 4; ++i) {
    _corners.x[i] = corners[i].x;
    _corners.y[i] = corners[i].y;
    _corners.z[i] = corners[i].z;
  }
}

void KfPart::SyncTransform() {
  engine::GameObject* node = _transform.get();
  if (!node) return;
  engine::Transform& t = node->transform();
  t.localPosition = _pos;
  t.localRotation = _quaternion;
  t.localScale = _scale;
}

engine::Transform* KfPart::CreateTransform() {
  if (engine::GameObject* node = _transform.get()) return &node->transform();
  engine::Transform* parentNode = _parent ? _parent->CreateTransform() : &_mgr->transform();
  engine::World& world = parentNode->gameObject().world();
  engine::GameObject* node = world.CreateObject(_res->Name, &parentNode->gameObject());
  _transform = node->SelfRef();
  _hasTransform = true;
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
    const int32_t t = static_cast<int32_t>(_colorBlendType) |
                      (static_cast<int32_t>(_res->AlphaBlendType) << 4) | 0x100;
    _individualMaterial->shader = KfShaderManager::Get(static_cast<KfShaderType>(t), false);
  }
  SetMaterialSlot();
  Touched();
  return _individualMaterial;
}

void KfPart::ChangeMaterial(std::shared_ptr<engine::Material> mat) {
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
  _individualMaterial.reset();
}

template <class Key>
void KfPart::FireKey(KfKeyAttr attr, const Key& key) {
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
