#include "anim/player/kf_part.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "anim/player/kf_frame.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/host/device.h"

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr float kHalfDeg2Rad = std::numbers::pi_v<float> / 360.0f;

// Rotation by deg degrees about z.
Quaternion ZRotation(float deg) {
  const float h = deg * kHalfDeg2Rad;
  return {0, 0, std::sin(h), std::cos(h)};
}

// translation(t) x rotation(q) x scale(s), the affine part only (the last row stays 0 0 0 1).
void SetTRS(Matrix4x4& r, Vector3 t, Quaternion q, Vector3 s) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  float* m = r.m.data();  // column-major
  m[0] = (1 - 2 * (yy + zz)) * s.x;
  m[1] = (2 * (xy + wz)) * s.x;
  m[2] = (2 * (xz - wy)) * s.x;
  m[3] = 0;
  m[4] = (2 * (xy - wz)) * s.y;
  m[5] = (1 - 2 * (xx + zz)) * s.y;
  m[6] = (2 * (yz + wx)) * s.y;
  m[7] = 0;
  m[8] = (2 * (xz + wy)) * s.z;
  m[9] = (2 * (yz - wx)) * s.z;
  m[10] = (1 - 2 * (xx + yy)) * s.z;
  m[11] = 0;
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
  m[15] = 1;
}

// a x b for affine matrices (both last rows 0 0 0 1).
Matrix4x4 MulAffine(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  const float* A = a.m.data();
  const float* B = b.m.data();
  float* R = r.m.data();
  for (int c = 0; c < 4; ++c) {
    const float b0 = B[c * 4], b1 = B[c * 4 + 1], b2 = B[c * 4 + 2];
    const float b3 = c == 3 ? 1.0f : 0.0f;
    for (int row = 0; row < 3; ++row)
      R[c * 4 + row] = A[row] * b0 + A[4 + row] * b1 + A[8 + row] * b2 + A[12 + row] * b3;
    R[c * 4 + 3] = b3;
  }
  return r;
}

Vector3 MulPoint(const Matrix4x4& a, Vector3 p) {
  const float* A = a.m.data();
  return {A[0] * p.x + A[4] * p.y + A[8] * p.z + A[12],
          A[1] * p.x + A[5] * p.y + A[9] * p.z + A[13],
          A[2] * p.x + A[6] * p.y + A[10] * p.z + A[14]};
}

bool SameQuaternion(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

KfPart::KfPart(KfSprite& manager, int32_t index, std::shared_ptr<const KfPartRes> partRes,
               std::shared_ptr<const KfImageFile> imageFile)
    : _mgr(&manager), _res(std::move(partRes)), _imageFile(std::move(imageFile)) {
  _originOffset = Vector3(0, 0, 0);
  _subMeshIndex = index - 1;
  _index = index;
  _vIndex = (index - 1) * 4;
  const KfPartRes& r = *_res;
  if (r.ParentId >= 0) {
    _parent = manager.Sprite(r.ParentId);
    if (!_parent) {
      engine::Log::Error("##### parent sprite must be created already!!");
      _broken = true;
      return;
    }
  }
  _pivotMatrix = Matrix4x4::Identity();
  switch (r.Type) {
    case KfPartType::Normal:
    case KfPartType::Bound:
      if (index < 1) break;  // the first part owns no mesh slice: treat it as a Null part
      if (r.OrgVertices.size() >= 4)
        for (int i = 0; i < 4; ++i) _orgVertices[i] = r.OrgVertices[i];
      _vertPositions = _orgVertices;
      _hasCorners = true;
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
  const bool bound = r.Type == KfPartType::Bound;
  _vertexColor = bound ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
  for (int i = 0; i < 4; ++i) {
    manager._uvs[_vIndex + i] = bound || r.UVs.size() != 4 ? Vector2(0, 0) : r.UVs[i];
    manager._colors[_vIndex + i] = _vertexColor;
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
  }
  Update(true);
  const int32_t v = _vIndex;
  _triIndices = {v, v + 1, v + 2, v + 2, v + 3, v};
  _triCount = 6;
  SetToSubmeshArray(index - 1);
}

const KfImageFile* KfPart::Image() const {
  if (_res->imageFile) return _res->imageFile.get();
  return _imageFile.get();
}

void KfPart::SetMaterialSlot() {
  if (_subMeshIndex < 0 || static_cast<size_t>(_subMeshIndex) >= _mgr->_materials.size()) return;
  _mgr->_materials[_subMeshIndex] = _material;
  _mgr->_matChanged = true;
}

void KfPart::SetColorBlendType(KfColorBlendOperation value) {
  _colorBlendType = value;
  _shaderType = static_cast<KfShaderType>(static_cast<int32_t>(value) |
                                          (static_cast<int32_t>(_res->AlphaBlendType) << 4));
  const KfImageFile* image = Image();
  _material = image ? image->GetMaterial(_shaderType) : nullptr;
  SetMaterialSlot();
}

void KfPart::SetAlphaValue(float value) {
  _alpha = value;
  if (!HasSlice()) return;
  KfSprite& s = *_mgr;
  if (_useCgShader && _colorBlendType != KfColorBlendOperation::Non) {
    for (int i = 0; i < 4; ++i) s._extras[_vIndex + i].y = value;
    s._extraChanged = true;
  } else {
    for (int i = 0; i < 4; ++i) s._colors[_vIndex + i].a = value;
    s._colorChanged = true;
  }
}

void KfPart::Show(bool v) {
  _visible = v;
  engine::Mesh* mesh = _mgr->_mesh.get();
  if (!mesh || _subMeshIndex < 0) return;
  const int32_t n = v ? _triCount : 0;
  mesh->SetTriangles(std::span<const int>(_triIndices.data(), static_cast<size_t>(n)),
                     _subMeshIndex);
}

void KfPart::SetToSubmeshArray(int32_t index) {
  _subMeshIndex = index;
  Show(_visible);
}

int32_t KfPart::CompareTo(const KfPart& other) const {
  if (_priority != other._priority) return _priority < other._priority ? -1 : 1;
  if (_index != other._index) return _index < other._index ? -1 : 1;
  return 0;
}

Color KfPart::GetBlendedColor(const KfColorRef& src, KfColorBlendOperation) {
  return static_cast<Color>(src);
}

void KfPart::Update(bool initialize) {
  if (_broken) return;
  KfSprite& s = *_mgr;
  const KfPartRes& r = *_res;
  const int32_t f = KfFrameIndex(s._animeFrame);

  const int32_t prio = static_cast<int32_t>(r.Prio(f));
  if (prio != _priority) {
    _priority = prio;
    s._prioChanged = true;
  }
  UpdateVisibility(f);
  if (r.HasAttrFlags(KfKeyAttrFlags::PartsCol)) UpdateColorBlend(f);
  if (_hasTransparency) UpdateOpacity(f);
  if (r.HasAttrFlags(KfKeyAttrFlags::Scale)) {
    const Vector3 sc(r.ScaleX(f), r.ScaleY(f), 1);
    if (!(sc == _scale)) {
      _scale = sc;
      s._vertChanged = true;
    }
  }
  if (r.HasAttrFlags(KfKeyAttrFlags::Angle)) UpdateRotation(f);
  if (r.HasAttrFlags(KfKeyAttrFlags::Pos)) {
    // Written every frame, changed or not: the root stays at the sprite's origin at frame 0.
    _pos = Vector3(static_cast<float>(r.PosX(f)), -static_cast<float>(r.PosY(f)), 0) + _rootPivot;
    s._vertChanged = true;
  }
  bool cornersChanged = false;
  bool uvsCalculated = false;
  if (r.HasAttrFlags(KfKeyAttrFlags::ImageOffset)) uvsCalculated = UpdateImageOffsets(f, cornersChanged);
  if (r.HasAttrFlags(KfKeyAttrFlags::OriginOffset)) {
    const float x = -static_cast<float>(r.OriginOffsetX(f));
    const float y = static_cast<float>(r.OriginOffsetY(f));
    if (x != _originOffset.x) {
      _originOffset.x = x;
      cornersChanged = true;
    }
    if (y != _originOffset.y) {
      _originOffset.y = y;
      cornersChanged = true;
    }
  }
  UpdateCorners(f, cornersChanged);
  const KfAnimation* anim = s._animation.get();
  const bool imageOnly = !IsRootPart() && anim && anim->hvFlipForImageOnly;
  UpdateFlips(f, imageOnly);
  if (s._uvChanged) UpdateUVs(imageOnly, uvsCalculated);
  if (s._vertChanged) {
    UpdateMatrix();
    if (_hasTransform) SyncTransform();
  }
  if (initialize) return;
  if (r.HasAttrFlags(KfKeyAttrFlags::User) && OnUserDataKey.Any()) _OnEvent(KfKeyAttr::User);
  if (r.HasAttrFlags(KfKeyAttrFlags::Sound) && OnSoundKey.Any()) _OnEvent(KfKeyAttr::Sound);
}

void KfPart::UpdateVisibility(int32_t f) {
  const KfPartRes& r = *_res;
  if (IsRootPart()) {
    _visible = !r.Hide(f);
    return;
  }
  if (r.Type != KfPartType::Normal) return;
  bool want;
  if (r.IsBeforeFirstKey(f))
    want = false;
  else if (_parent && !_parent->IsRootPart() && r.InheritRate(KfKeyAttr::Hide) > 0.5f)
    want = _parent->_visible;
  else
    want = !r.Hide(f);
  if (want != _visible) Show(want);
}

void KfPart::UpdateColorBlend(int32_t f) {
  KfSprite& s = *_mgr;
  const KfColorBlendKeyValue* v = _res->PartsCol(f);
  KfColorBlendOperation op;
  if (v) {
    op = v->Operation;
    if (HasSlice() && !v->Colors.empty()) {
      const bool perCorner = v->Target == KfColorBlendTarget::Vertex;
      const size_t last = v->Colors.size() - 1;
      for (size_t i = 0; i < 4; ++i) {
        // A track with fewer than four corner colours repeats its last one.
        const KfColorRef& c = v->Colors[perCorner ? (i < last ? i : last) : 0];
        s._colors[_vIndex + i] = GetBlendedColor(c, op);
      }
    }
    s._colorChanged = true;
  } else if (_colorBlendKeyValue) {
    if (HasSlice())
      for (int i = 0; i < 4; ++i) s._colors[_vIndex + i] = _vertexColor;
    s._colorChanged = true;
    op = KfColorBlendOperation::Non;
  } else {
    op = _colorBlendType;
  }
  _colorBlendKeyValue = v;
  if (op != _colorBlendType) {
    SetColorBlendType(op);
    // The new shader takes opacity from another place.
    SetAlphaValue(_alpha);
  }
}

void KfPart::UpdateOpacity(int32_t f) {
  const KfPartRes& r = *_res;
  float a = r.Trans(f);
  if (_parent && r.Inherits(KfKeyAttr::Trans))
    a *= _parent->_material ? _parent->_alpha : _parent->_res->Trans(f);
  if (a != _alpha) SetAlphaValue(a);
}

void KfPart::UpdateRotation(int32_t f) {
  KfSprite& s = *_mgr;
  float a = _res->Angle(f);
  if (_parent) {
    const Matrix4x4& pm = _parent->_pivotMatrix;
    if (pm(0, 0) * pm(1, 1) < 0) a = -a;
    if (s.hFlip != s.vFlip) a = -a;
  }
  const Quaternion q = ZRotation(a);
  if (!SameQuaternion(q, _quaternion)) {
    _quaternion = q;
    s._vertChanged = true;
  }
}

bool KfPart::UpdateImageOffsets(int32_t f, bool& cornersChanged) {
  KfSprite& s = *_mgr;
  const KfPartRes& r = *_res;
  const int32_t x = r.ImageOffsetX(f), y = r.ImageOffsetY(f);
  const int32_t w = r.ImageOffsetW(f), h = r.ImageOffsetH(f);
  bool sizeChanged = false;
  if (x != _imgOfsX) {
    _imgOfsX = x;
    s._uvChanged = true;
  }
  if (y != _imgOfsY) {
    _imgOfsY = y;
    s._uvChanged = true;
  }
  if (w != _imgOfsW) {
    _imgOfsW = w;
    s._uvChanged = sizeChanged = true;
  }
  if (h != _imgOfsH) {
    _imgOfsH = h;
    s._uvChanged = sizeChanged = true;
  }
  if (sizeChanged) {
    const Vector2 size(static_cast<float>(r.PicArea.Right - r.PicArea.Left + _imgOfsW),
                       static_cast<float>(r.PicArea.Bottom - r.PicArea.Top + _imgOfsH));
    if (_hasCorners) _orgVertices = r.GetVertices(size);
    cornersChanged = true;
  }
  if (!s._uvChanged) return false;
  r.CalcUVs(_imgOfsX, _imgOfsY, _imgOfsW, _imgOfsH);
  return true;
}

void KfPart::UpdateCorners(int32_t f, bool cornersChanged) {
  const KfPartRes& r = *_res;
  const bool vertexKeys = r.HasAttrFlags(KfKeyAttrFlags::Vertex);
  if (!_hasCorners || !(cornersChanged || vertexKeys)) return;
  const KfVertexKeyValue* vk = vertexKeys ? r.Vertex(f) : nullptr;
  const bool origin = r.HasAttrFlags(KfKeyAttrFlags::OriginOffset);
  for (int i = 0; i < 4; ++i) {
    Vector3 p = _orgVertices[i];
    if (vk) p += vk->Vertex3(i);
    if (origin) p += _originOffset;
    _vertPositions[i] = p;
  }
  _mgr->_vertChanged = true;
}

void KfPart::UpdateFlips(int32_t f, bool imageOnly) {
  KfSprite& s = *_mgr;
  const KfPartRes& r = *_res;
  const bool root = IsRootPart();
  const bool inheritFromParent = imageOnly && _parent && !_parent->IsRootPart();
  bool h, v;
  if (root) {
    h = s.hFlip;
    v = s.vFlip;
  } else {
    h = r.FlipH(f) != (inheritFromParent && r.Inherits(KfKeyAttr::FlipH) && _parent->_flipH);
    v = r.FlipV(f) != (inheritFromParent && r.Inherits(KfKeyAttr::FlipV) && _parent->_flipV);
  }
  if (!imageOnly) {
    if ((h && _scale.x > 0) || (!h && _scale.x < 0)) {
      _scale.x = -_scale.x;
      s._vertChanged = true;
    }
    if ((v && _scale.y > 0) || (!v && _scale.y < 0)) {
      _scale.y = -_scale.y;
      s._vertChanged = true;
    }
  }
  if (h != _flipH || v != _flipV) {
    _flipH = h;
    _flipV = v;
    if (imageOnly) s._uvChanged = true;
  }
}

void KfPart::UpdateUVs(bool imageOnly, bool uvsCalculated) {
  const KfPartRes& r = *_res;
  if (!HasSlice()) return;
  // The cache is shared by every sprite playing the asset: a part with image offsets copies
  // only what it computed from its own offsets.
  if (!uvsCalculated && r.HasAttrFlags(KfKeyAttrFlags::ImageOffset))
    r.CalcUVs(_imgOfsX, _imgOfsY, _imgOfsW, _imgOfsH);
  if (r.UVs.size() != 4) return;
  Vector2* out = &_mgr->_uvs[_vIndex];
  const int row = !imageOnly ? -1 : _flipH && _flipV ? 2 : _flipV ? 1 : _flipH ? 0 : -1;
  for (int i = 0; i < 4; ++i) out[i] = r.UVs[row < 0 ? i : _flippedUvIndices[row][i]];
}

void KfPart::UpdateMatrix() {
  const KfPartRes& r = *_res;
  Vector3 p = _pos, sc = _scale;
  if (_parent) {
    if (!r.Inherits(KfKeyAttr::ScaleX)) {
      p.x /= _parent->_scale.x;
      sc.x /= _parent->_scale.x;
    }
    if (!r.Inherits(KfKeyAttr::ScaleY)) {
      p.y /= _parent->_scale.y;
      sc.y /= _parent->_scale.y;
    }
  }
  SetTRS(_pivotMatrix, p, _quaternion, sc);
  if (_parent) _pivotMatrix = MulAffine(_parent->_pivotMatrix, _pivotMatrix);
  if (!_hasCorners || !HasSlice()) return;
  Vector3* out = &_mgr->_vertices[_vIndex];
  for (int i = 0; i < 4; ++i) out[i] = MulPoint(_pivotMatrix, _vertPositions[i]);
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
  engine::Transform* parentNode = _parent ? _parent->CreateTransform() : _mgr->_transform;
  if (!parentNode) parentNode = &_mgr->transform();
  engine::World& world = parentNode->gameObject().world();
  engine::GameObject* node = world.CreateObject(_res->Name, &parentNode->gameObject());
  _transform = node->SelfRef();
  _hasTransform = true;
  SyncTransform();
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
  return _individualMaterial;
}

void KfPart::ChangeMaterial(std::shared_ptr<engine::Material> mat) {
  if (!_originalMaterial) _originalMaterial = _material;
  _material = std::move(mat);
  SetMaterialSlot();
}

void KfPart::RevertChangedMaterial() {
  if (!_originalMaterial) return;
  _individualMaterial.reset();
  _material = _originalMaterial;
  SetMaterialSlot();
}

void KfPart::DeleteResources() { _individualMaterial.reset(); }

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
void KfPart::ScanKeys(KfKeyAttr attr, const std::vector<Slot>& slots, const std::vector<Key>& keys) {
  KfSprite& s = *_mgr;
  if (slots.empty() || s._keyScan == KfSprite::KeyScan::None) return;
  auto fireAt = [&](int32_t frame) {
    const size_t n = slots.size();
    const Slot& slot = frame >= 0 && static_cast<size_t>(frame) < n ? slots[frame] : slots[0];
    const int32_t k = slot._RefKeyIndex;
    if (k >= 0 && static_cast<size_t>(k) < keys.size() && keys[k]._Time == frame)
      FireKey(attr, keys[k]);
  };
  const int32_t cur = KfFrameIndex(s._animeFrame);
  if (s._keyScan == KfSprite::KeyScan::FromReset) {
    // Nothing was shown before: only the keys of the frame now shown are passed.
    fireAt(cur);
    return;
  }
  int32_t frame = KfFrameIndex(s._prevFrame);
  if (frame == cur) return;
  // Every scan of this update starts in the same direction, whatever an earlier one turned.
  s._prevStepSign = s._scanStartSign;
  for (int32_t n = 0; n < s._playFrameLength; ++n) {
    frame = s._StepFrameFromPrev(frame);
    fireAt(frame);
    if (frame == cur) break;
  }
}

void KfPart::_OnEvent(KfKeyAttr attr) {
  const bool known = _res->VisitAttr(attr, [&](const auto& keys, const auto& values) {
    ScanKeys(attr, values, keys);
  });
  if (!known) engine::Log::Warning("Not implemented event: " + KfEnumText(attr));
}
