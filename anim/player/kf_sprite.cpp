#include "anim/player/kf_sprite.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "anim/player/kf_frame.h"
#include "engine/core/log.h"
#include "engine/core/play_mode.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace {

bool InPlayMode() {
  return engine::PlayMode::isPlaying();
}

}  // namespace

KfSprite::~KfSprite() = default;

// ---- Engine callbacks ----

void KfSprite::Awake() {
  EnsureMeshComponent();
  LookUpColliders();
  Init();
}

void KfSprite::Start() {
  if (PlayAtStart && InPlayMode()) {
    _isPlaying = true;
    _isFinished = false;
  }
}

void KfSprite::Update() {
  DrawDebug();
  if (InPlayMode())
    UpdateAlways();
  else
    EnsureLatestAnime();
}

void KfSprite::OnDestroy() {
  DeleteTransformChildren();
  // Nothing of the parts outlives the sprite: their materials go with them.
  ReleaseParts();
  _materials.clear();
  _spareMesh.reset();
  BindMeshArrays();
  if (engine::MeshRenderer* r = _meshRenderer.get()) r->SetSharedMaterials({});
}

void KfSprite::ReleaseParts() {
  ++_buildGeneration;
  _shownLoop = ShownLoop{};
  // A key callback may rebuild or destroy the sprite while its parts are updating: those
  // stay alive until the loop has ended.
  if (_partLoopDepth > 0)
    for (auto& p : _parts) _retiredParts.push_back(std::move(p));
  for (auto& p : _parts) _partPool.Release(std::move(p));
  _parts.clear();
  _boundPartList.clear();
  _rootPart = nullptr;
}

// ---- Building ----

void KfSprite::EnsureMeshComponent() {
  if (!_meshFilter)
    _meshFilter = engine::Ref<engine::MeshFilter>(gameObject().GetComponent<engine::MeshFilter>());
  if (!_meshRenderer)
    _meshRenderer =
        engine::Ref<engine::MeshRenderer>(gameObject().GetComponent<engine::MeshRenderer>());
  if (engine::MeshRenderer* r = _meshRenderer.get()) {
    r->shadowCastingMode = engine::ShadowCastingMode::Off;
    r->receiveShadows = false;
  }
}

void KfSprite::DeleteTransformChildren() {
  if (_boundsPending) ResolveBounds();
  _mesh.reset();
  BindMeshArrays();
  if (engine::MeshFilter* mf = _meshFilter.get()) mf->SetMesh(nullptr);
  DestroyPartNodes();
}

void KfSprite::DestroyPartNodes() {
  // Destroying detaches a child from this node: work on a copy of the list. Children the
  // world is already tearing down are skipped by DestroyImmediate.
  const std::vector<engine::Transform*> children = transform().children();
  for (engine::Transform* child : children) {
    engine::GameObject& obj = child->gameObject();
    obj.world().DestroyImmediate(&obj);
  }
  for (auto& p : _parts)
    if (p) p->DeleteResources();
}

void KfSprite::ClearForNoAnimation() {
  _parts.clear();
  _boundPartList.clear();
  _sortBuffer.clear();
  _rootPart = nullptr;
  _partsNum = 0;
  _partResList.clear();
  _imageList.clear();
  _materials.clear();
  _tracks.reset();
  _row = FrameRow{};
  _shownLoop = ShownLoop{};
  if (_boundsPending) ResolveBounds();
  if (_mesh) _spareMesh = std::move(_mesh);
  BindMeshArrays();
  _vertexCount = 0;
  if (engine::MeshFilter* mf = _meshFilter.get()) mf->SetMesh(nullptr);
  if (engine::MeshRenderer* r = _meshRenderer.get()) {
    const std::shared_ptr<engine::Material> empty[1];
    r->SetSharedMaterials(empty);
  }
  _isFinished = _isPlaying = false;
  PlayCount = 0;
  Speed = 1;
  _playDirection = _prevPlayDirection = KfAnimePlayDirection::Forward;
  ResetAnimationStatus();
  _startAnimeFrame = _endAnimeFrame = _playFrameLength = 0;
}

void KfSprite::Init() {
  // The mesh and the parts' storage stay for the new animation (the arrays are bound anew
  // once the mesh is sized).
  DestroyPartNodes();
  ReleaseParts();
  if (!_animation) {
    ClearForNoAnimation();
    return;
  }
  EnsureMeshComponent();
  ResetAnimationStatus();
  _isPlaying = _isFinished = false;
  _partResList = _animation->PartList;
  _imageList = _animation->ImageList;
  _partsNum = static_cast<int32_t>(_partResList.size());
  _tracks = _animation->Tracks();
  _row = FrameRow{};  // new tracks may take the old ones' address
  _shownLoop = ShownLoop{};
  const size_t slots = _partsNum > 1 ? static_cast<size_t>(_partsNum - 1) : 0;
  _materials.assign(slots, nullptr);
  _vertexCount = slots * 4;
  PrepareMesh(slots);
  BindMeshArrays();
  if (engine::MeshFilter* mf = _meshFilter.get()) mf->SetMesh(_mesh);
  BuildParts();
  if (engine::MeshRenderer* r = _meshRenderer.get()) r->SetSharedMaterials(_materials);
  _out.vertChanged = _out.uvChanged = _out.colorChanged = _out.extraChanged = true;
  UpdateAlways();
  // The new parts had no listeners during that first step: the keys of the first frame are
  // still to be fired.
  _keyScan = KeyScan::FromReset;
}

void KfSprite::PrepareMesh(size_t subMeshes) {
  if (!_mesh) _mesh = std::move(_spareMesh);
  if (!_mesh)
    _mesh = std::make_shared<engine::Mesh>(_animation->name);
  else
    _mesh->name = _animation->name;
  _mesh->Reset(_vertexCount, static_cast<int>(subMeshes));
}

void KfSprite::BindMeshArrays() {
  engine::Mesh* mesh = _mesh.get();
  _out.mesh = mesh;
  _out.materials = _materials;
  if (!mesh) {
    _out.vertices = {};
    _out.uvs = {};
    _out.colors = {};
    _out.extras = {};
    return;
  }
  const size_t n = _vertexCount;
  if (mesh->vertexStorage().size() != n || mesh->uvStorage().size() != n ||
      mesh->uv2Storage().size() != n || mesh->colorStorage().size() != n) {
    // A new mesh, or one resized from outside: every array back at the sprite's size.
    const bool fresh = mesh->verticesVersion() == 0;
    if (!fresh)
      engine::Log::Warning("KfSprite \"" + gameObject().name() +
                           "\": its mesh's arrays were resized from outside; restored");
    if (mesh->vertexStorage().size() != n)
      mesh->SetVertices(std::vector<engine::Vector3>(n, engine::Vector3()));
    if (mesh->uvStorage().size() != n)
      mesh->SetUV(std::vector<engine::Vector2>(n, engine::Vector2()));
    if (mesh->uv2Storage().size() != n)
      mesh->SetUV2(std::vector<engine::Vector2>(n, engine::Vector2()));
    if (mesh->colorStorage().size() != n)
      mesh->SetColors(std::vector<engine::Color>(n, engine::Color(1, 1, 1, 1)));
    if (!fresh) {
      _out.vertChanged = _out.uvChanged = true;
      ++_composeSerial;
    }
  }
  _out.vertices = mesh->vertexStorage();
  _out.uvs = mesh->uvStorage();
  _out.colors = mesh->colorStorage();
  _out.extras = mesh->uv2Storage();
}

void KfSprite::EnsureMeshArrays() {
  engine::Mesh* mesh = _mesh.get();
  if (!mesh) {
    if (_out.mesh || !_out.materials.empty()) BindMeshArrays();
    return;
  }
  const auto same = [](auto bound, auto storage) {
    return bound.data() == storage.data() && bound.size() == storage.size();
  };
  if (!same(_out.vertices, mesh->vertexStorage()) || !same(_out.uvs, mesh->uvStorage()) ||
      !same(_out.colors, mesh->colorStorage()) || !same(_out.extras, mesh->uv2Storage()) ||
      !same(_out.materials, std::span(_materials)) || _out.mesh != mesh)
    BindMeshArrays();
}

void KfSprite::RefreshRow() {
  std::memcpy(&_row.frameBits, &_animeFrame, sizeof _row.frameBits);
  _row.tracks = _tracks.get();
  _row.index = KfFrameIndex(_animeFrame);
  _row.records = _tracks ? _tracks->RowAt(_row.index) : KfAnimationTracks::Row{};
}

void KfSprite::BuildParts() {
  _flipsImageOnly = _animation && _animation->hvFlipForImageOnly;
  _boundPartList.clear();
  _parts.clear();
  _parts.resize(static_cast<size_t>(_partsNum));  // no part yet: parents come first
  _rootPart = nullptr;
  for (int32_t i = 0; i < _partsNum; ++i) {
    const std::shared_ptr<const KfPartRes>& res = _partResList[i];
    std::shared_ptr<const KfImageFile> image;
    if (res->MyId != 0 && res->SrcObjId >= 0 &&
        static_cast<size_t>(res->SrcObjId) < _imageList.size())
      image = _imageList[res->SrcObjId];
    _parts[i] = _partPool.Make(*this, i, res, std::move(image));
    KfPart* part = _parts[i].get();
    if (i == 0)
      _rootPart = part;
    else
      _materials[i - 1] = part->GetMaterial();
    if (res->Type == KfPartType::Bound) _boundPartList.push_back(part);
  }
  _sortBuffer.clear();
  _sortBuffer.reserve(_parts.size());
}

void KfSprite::SetAnimation(std::shared_ptr<const KfAnimation> a) {
  _animation = std::move(a);
  if (_animation == _prevAnimation) return;
  Init();
  _startAnimeFrame = 0;
  _endAnimeFrame = _animation ? _animation->EndFrame : 0;
  _prevAnimation = _animation;
  if (PlayAtStart && InPlayMode()) {
    _isPlaying = true;
    _isFinished = false;
  }
}

void KfSprite::ReplaceAnimation(std::shared_ptr<const KfAnimation> anm) {
  if (!_animation) {
    SetAnimation(std::move(anm));
    return;
  }
  const size_t newCount = anm ? anm->PartList.size() : 0;
  const size_t curCount = _animation->PartList.size();
  if (!anm && newCount == curCount) {  // nothing to swap to: the same as assigning absent
    SetAnimation(nullptr);
    return;
  }
  if (newCount != curCount) {
    engine::Log::Error("Can't replace animation because of the difference of the parts count.\n" +
                       (anm ? anm->name : std::string("null")) + ": " + std::to_string(newCount) +
                       " " + _animation->name + ": " + std::to_string(curCount));
    return;
  }
  _animation = std::move(anm);
  if (_animation == _prevAnimation) return;
  ResetAnimationStatus();
  _isPlaying = false;
  _partResList = _animation->PartList;
  _imageList = _animation->ImageList;
  _partsNum = static_cast<int32_t>(_partResList.size());
  _tracks = _animation->Tracks();
  _row = FrameRow{};  // new tracks may take the old ones' address
  _shownLoop = ShownLoop{};
  for (size_t i = 0; i < _parts.size() && i < _partResList.size(); ++i)
    if (_parts[i]) {
      _parts[i]->_res = _partResList[i];
      _parts[i]->TakeResource();
    }
  _out.vertChanged = _out.uvChanged = _out.extraChanged = true;
  ++_composeSerial;
  UpdateAlways();
  _startAnimeFrame = 0;
  _endAnimeFrame = _animation->EndFrame;
  _prevAnimation = _animation;
  if (PlayAtStart && InPlayMode()) {
    _isPlaying = true;
    _isFinished = false;
  }
}

void KfSprite::EnsureLatestAnime() {
  if (InPlayMode() || !_animation) return;
  if (_animation->EqualsImportedTime(ImportedTime, ImportedTimeHigh)) return;
  EnsureMeshComponent();
  Init();
  ImportedTime = _animation->ImportedTime;
  ImportedTimeHigh = _animation->ImportedTimeHigh;
}

// ---- Playback state ----

void KfSprite::Play() {
  _isPlaying = true;
  _isFinished = false;
}

void KfSprite::Pause() {
  _isPlaying = false;
}

void KfSprite::SetAnimFrame(float v) {
  if (!(v >= 0) || !_animation || v > static_cast<float>(_animation->EndFrame)) return;
  _animeFrame = v;
}

void KfSprite::SetStartFrame(float v) {
  if (!(v >= 0) || !_animation || v > static_cast<float>(_animation->EndFrame) ||
      v > static_cast<float>(_endAnimeFrame))
    return;
  _startAnimeFrame = KfFrameIndex(v);
}

void KfSprite::SetEndFrame(float v) {
  if (!(v >= 0) || !_animation || v > static_cast<float>(_animation->EndFrame) ||
      v < static_cast<float>(_startAnimeFrame))
    return;
  _endAnimeFrame = KfFrameIndex(v);
}

void KfSprite::SetPlayDirection(KfAnimePlayDirection dir, bool keepFrame) {
  const float frame = _animeFrame;
  _playDirection = dir;
  ResetAnimationStatus();
  if (keepFrame) _animeFrame = frame;
}

void KfSprite::SetLifeTime(float value) {
  _lifeTime = value;
  _lifeTimeCount = 0;
}

void KfSprite::ResetAnimationStatus() {
  if (_playDirection == KfAnimePlayDirection::Reverse ||
      _playDirection == KfAnimePlayDirection::ReverseRoundTrip) {
    _currentStepSign = _prevStepSign = -1;
    _animeFrame = static_cast<float>(_endAnimeFrame);
  } else {
    _currentStepSign = _prevStepSign = 1;
    _animeFrame = static_cast<float>(_startAnimeFrame);
  }
  _scanStartSign = _prevStepSign;
  _currentPlayCount = 0;
  _returnTrip = false;
  _prevFrame = -1;
  _keyScan = KeyScan::FromReset;
  _crossing = Crossing::None;
  ++_resetSerial;
  _playFrameLength = _endAnimeFrame - _startAnimeFrame + 1;
}

// ---- The playback step ----

void KfSprite::UpdateAlways() {
  if (!_animation || _parts.empty() || !_parts.back() || !_mesh) return;
  if (!InPlayMode()) {
    _animeFrame = std::max(static_cast<float>(_startAnimeFrame),
                           std::min(_animeFrame, static_cast<float>(_endAnimeFrame)));
  }
  const float dt = engine::Time::deltaTime();
  if (_lifeTime > 0) {
    _lifeTimeCount += dt;
    if (_lifeTimeCount >= _lifeTime) {
      world().Destroy(&gameObject());
      return;
    }
  }
  EnsureMeshArrays();
  const bool imageOnly = _animation->hvFlipForImageOnly;
  if (hFlip != _stepHFlip || vFlip != _stepVFlip || imageOnly != _flipsImageOnly) {
    ++_composeSerial;
    _stepHFlip = hFlip;
    _stepVFlip = vFlip;
  }
  _flipsImageOnly = imageOnly;
  const uint32_t generation = _buildGeneration;
  const uint32_t resets = _resetSerial;
  const FrameRow& row = FrameShown();
  if (_shownLoop.repeatable && row.index == _shownLoop.index && row.tracks == _shownLoop.tracks &&
      _composeSerial == _shownLoop.serial && !_out.uvChanged) {
    // Every part would repeat its last step: only the announcements are made again.
    if (_shownLoop.bits & KfPart::kRepeatVert) _out.vertChanged = true;
    if (_shownLoop.bits & KfPart::kRepeatNormals) _out.normalsChanged = true;
    if (_shownLoop.bits & KfPart::kRepeatColor) _out.colorChanged = true;
  } else {
    StepParts(generation);
  }
  // A key callback that rebuilt the sprite ended the loop; the rebuild showed its pose.
  if (generation != _buildGeneration) return;
  // Every key passed by the last advance has fired now (once), unless a key callback reset
  // the sprite: then the key of the reset frame is still to fire.
  const bool reset = _resetSerial != resets;
  if (!reset) _keyScan = KeyScan::None;
  if (_out.prioChanged) {
    SortByPriority();
    _out.prioChanged = false;
  }
  Upload();
  // A reset or rebuild made by a key callback holds its frame until the next update, as one
  // made between updates does: that update fires the frame's keys and moves on.
  if (!_isPlaying || reset || !_animation) return;
  Advance(dt);
}

void KfSprite::StepParts(uint32_t generation) {
  const FrameRow& row = FrameShown();
  _shownLoop = ShownLoop{row.index, row.tracks, _composeSerial, 0, false};
  const uint32_t resets = _resetSerial;
  uint8_t bits = 0;
  ++_partLoopDepth;
  // A key callback may rebuild the sprite; the loop then stops (the rebuild showed its pose).
  // The count as the loop began: a callback that changes it rebuilds, which ends the loop.
  const size_t n = _parts.size();
  for (size_t i = 0; i < n && generation == _buildGeneration; ++i) {
    if (i + 1 < n) _parts[i + 1]->Prefetch();
    KfPart& part = *_parts[i];
    part.Update(_out, false);
    if (generation == _buildGeneration) bits |= part.RepeatBits();
  }
  --_partLoopDepth;
  if (_partLoopDepth == 0 && !_retiredParts.empty()) {
    for (auto& p : _retiredParts) _partPool.Release(std::move(p));
    _retiredParts.clear();
  }
  // The loop can be repeated when every part can, and nothing a callback did changed the
  // frame shown or the serial.
  const FrameRow& now = FrameShown();
  _shownLoop.bits = bits;
  _shownLoop.repeatable = !(bits & KfPart::kMustStep) && generation == _buildGeneration &&
                          resets == _resetSerial && now.index == _shownLoop.index &&
                          now.tracks == _shownLoop.tracks && _composeSerial == _shownLoop.serial;
}

void KfSprite::Upload() {
  // The parts wrote into the mesh's arrays: only the changes are announced.
  engine::Mesh* mesh = _mesh.get();
  if (_out.vertChanged) {
    if (mesh) {
      mesh->VerticesChanged();
      UpdateBounds(false);
    }
    _out.vertChanged = false;
  }
  if (_out.uvChanged) {
    if (mesh) mesh->UVChanged();
    _out.uvChanged = false;
  }
  if (_out.colorChanged) {
    if (mesh) mesh->ColorsChanged();
    _out.colorChanged = false;
  }
  if (_out.extraChanged) {
    if (mesh) mesh->UV2Changed();
    _out.extraChanged = false;
  }
  if (_out.matChanged) {
    if (engine::MeshRenderer* r = _meshRenderer.get()) r->SetSharedMaterials(_materials);
    _out.matChanged = false;
  }
}

void KfSprite::Advance(float dt) {
  _prevFrame = _animeFrame;
  // The scan of the frames this advance passes starts in the direction it moves.
  _prevStepSign = _scanStartSign = _currentStepSign;
  _keyScan = KeyScan::FromPrevFrame;
  _crossing = Crossing::None;
  _animeFrame +=
      Speed * (dt * static_cast<float>(_animation->FPS)) * static_cast<float>(_currentStepSign);
  if (_animeFrame >= static_cast<float>(_startAnimeFrame) &&
      KfFrameIndex(_animeFrame) <= _endAnimeFrame)
    return;
  FinishCrossing();
}

void KfSprite::FinishCrossing() {
  bool bounce = false;
  bool count = true;
  if (IsRoundTrip()) {
    _prevStepSign = _currentStepSign;
    _currentStepSign = -_currentStepSign;
    bounce = true;
    // The first half of a round trip is not a play; the way back completes it.
    count = _returnTrip;
    _returnTrip = !_returnTrip;
  } else if (_returnTrip) {
    count = false;
  }
  if (count && PlayCount != 0) {
    ++_currentPlayCount;
    if (_currentPlayCount >= PlayCount) {
      _isPlaying = false;
      _isFinished = true;
      if (AnimationFinished) {
        // The callback may replace or clear itself.
        AnimationCallback cb = AnimationFinished;
        cb(*this);
      }
      if (DestroyAtEnd) world().Destroy(&gameObject());
      bounce = true;
    }
  }
  // The callback may have changed the sprite; what follows works on the changed state, and a
  // frame it put back inside the range stays.
  const float start = static_cast<float>(_startAnimeFrame);
  const float end = static_cast<float>(_endAnimeFrame);
  const bool below = _animeFrame < start;
  const bool past = !below && KfFrameIndex(_animeFrame) > _endAnimeFrame;
  if (!below && !past) return;
  const float length = static_cast<float>(_playFrameLength);
  float o = 0;
  if (length > 0)
    o = below ? -std::fmod(_animeFrame - start, length) : std::fmod(_animeFrame - 1 - end, length);
  if (!(o > 0)) o = 0;
  _crossing = !bounce ? Crossing::Wrap : below ? Crossing::AtStart : Crossing::AtEnd;
  if (bounce && IsRoundTrip())
    _animeFrame = below ? start + o : end - o;
  else if (bounce)
    _animeFrame = below ? start : end;
  else
    _animeFrame = below ? (end + 1) - o : start + o;
}

void KfSprite::ScanPassedFrames(void (*visit)(void*, int32_t), void* context) {
  if (_keyScan == KeyScan::None) return;
  const int32_t cur = KfFrameIndex(_animeFrame);
  if (_keyScan == KeyScan::FromReset) {
    // Nothing was shown before: only the keys of the frame now shown are passed.
    if (InPlayRange(cur)) visit(context, cur);
    return;
  }
  int32_t frame = KfFrameIndex(_prevFrame);
  if (frame == cur && !PassedBackTo(cur)) return;
  // Every scan of this update starts in the same direction, whatever an earlier one turned.
  _prevStepSign = _scanStartSign;
  // The range as it stands: a range written directly has not been measured by a reset.
  const int64_t length =
      std::max<int64_t>(1, static_cast<int64_t>(_endAnimeFrame) - _startAnimeFrame + 1);
  for (int64_t n = 0; n < length; ++n) {
    frame = _StepFrameFromPrev(frame);
    if (InPlayRange(frame)) visit(context, frame);
    if (frame == cur) break;
  }
}

bool KfSprite::PassedBackTo(int32_t frame) const {
  switch (_crossing) {
    case Crossing::Wrap:
      return true;  // a whole length went by
    case Crossing::AtStart:
      return frame != _startAnimeFrame || (IsRoundTrip() && _startAnimeFrame == _endAnimeFrame);
    case Crossing::AtEnd:
      return frame != _endAnimeFrame || (IsRoundTrip() && _startAnimeFrame == _endAnimeFrame);
    case Crossing::None:
      break;
  }
  return false;
}

int32_t KfSprite::_StepFrameFromPrev(int32_t frame) {
  const int32_t s = _prevStepSign;
  // In 64 bits: frames written directly may lie at the ends of the int32 range.
  const int64_t start = _startAnimeFrame, end = _endAnimeFrame;
  const int64_t next = static_cast<int64_t>(frame) + (Speed > 0 ? s : -s);
  if (next > end) {
    if (!IsRoundTrip()) return _startAnimeFrame;
    _prevStepSign = -s;
    // A one-frame range turns on its one frame.
    return end - 1 < std::max<int64_t>(start, 0) ? _endAnimeFrame : _endAnimeFrame - 1;
  }
  if (next < start) {
    if (!IsRoundTrip()) return _endAnimeFrame;
    _prevStepSign = -s;
    return start + 1 > end ? _startAnimeFrame : _startAnimeFrame + 1;
  }
  return static_cast<int32_t>(next);
}

void KfSprite::SortByPriority() {
  _sortBuffer.clear();
  for (auto& p : _parts) _sortBuffer.push_back(p.get());
  std::sort(_sortBuffer.begin(), _sortBuffer.end(),
            [](const KfPart* a, const KfPart* b) { return a->CompareTo(*b) < 0; });
  int32_t j = 0;
  for (KfPart* p : _sortBuffer) {
    if (p == _rootPart) continue;
    p->SetToSubmeshArray(j);
    if (static_cast<size_t>(j) < _materials.size()) _materials[j] = p->GetMaterial();
    ++j;
  }
  _out.matChanged = true;
}

// ---- Parts and nodes ----

KfPart* KfSprite::GetPart(int32_t index) const {
  if (_parts.empty() || index < 0 || static_cast<size_t>(index) >= _parts.size()) return nullptr;
  return _parts[index].get();
}

KfPart* KfSprite::GetPart(std::string_view name) const {
  if (name.empty()) return _rootPart;
  for (const auto& p : _parts)
    if (p && p->_res->Name == name) return p.get();
  return nullptr;
}

KfPart* KfSprite::Sprite(PartKey, int32_t index) const {
  if (index < 0 || index >= _partsNum || static_cast<size_t>(index) >= _parts.size())
    return nullptr;
  return _parts[index].get();
}

engine::Transform* KfSprite::TransformAt(std::string_view name) const {
  if (name.empty()) return &transform();
  KfPart* part = GetPart(name);
  if (!part) return nullptr;
  engine::GameObject* node = part->_transform.get();
  return node ? &node->transform() : nullptr;
}

engine::Vector3 KfSprite::PositionAt(std::string_view name) const {
  if (engine::Transform* t = TransformAt(name)) return t->position();
  engine::Log::Error("Can't find child part: " + std::string(name));
  return engine::Vector3(0, 0, 0);
}

engine::Vector3 KfSprite::Position() const {
  return transform().position();
}
void KfSprite::SetPosition(engine::Vector3 world) {
  transform().SetPosition(world);
}
engine::Vector3 KfSprite::Rotation() const {
  return transform().localEulerAngles();
}
void KfSprite::SetRotation(engine::Vector3 eulerDegrees) {
  transform().SetLocalEulerAngles(eulerDegrees);
}
engine::Vector3 KfSprite::Scale() const {
  return transform().localScale;
}
void KfSprite::SetScale(engine::Vector3 s) {
  transform().localScale = s;
}

engine::GameObject* KfSprite::CreateSceneObject(const std::string& name) {
  engine::World& world = engine::World::Current();
  engine::World::BuildScope scope(world);
  engine::GameObject* obj = world.CreateObject(name);
  obj->AddComponent<engine::MeshFilter>();
  obj->AddComponent<engine::MeshRenderer>();
  obj->AddComponent<KfSprite>();
  return obj;
}

engine::GameObject* KfSprite::CreateSceneObjectWithAnime(const std::string& name,
                                                         const std::string& animName) {
  engine::GameObject* obj = CreateSceneObject(name);
  if (KfSprite* sprite = obj->GetComponent<KfSprite>())
    sprite->SetAnimation(engine::Resources::Load<KfAnimation>(animName));
  return obj;
}
