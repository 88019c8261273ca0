#include "anim/player/kf_sprite.h"

#include <algorithm>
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
  if (PlayAtStart && InPlayMode()) Play();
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
  _shownLoop = KfShownLoop{};
  // A key callback may rebuild or destroy the sprite while its parts are updating: those
  // stay alive until the loop has ended.
  if (_partLoopDepth > 0) {
    for (auto& p : _parts) _retiredParts.push_back(std::move(p));
    if (!_hot.empty()) _retiredHot.push_back(std::move(_hot));
    _hot.clear();
  }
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
  _row = KfFrameRow{};
  _shownLoop = KfShownLoop{};
  if (_boundsPending) ResolveBounds();
  if (_mesh) _spareMesh = std::move(_mesh);
  BindMeshArrays();
  _vertexCount = 0;
  if (engine::MeshFilter* mf = _meshFilter.get()) mf->SetMesh(nullptr);
  if (engine::MeshRenderer* r = _meshRenderer.get()) {
    const std::shared_ptr<engine::Material> empty[1];
    r->SetSharedMaterials(empty);
  }
  KfPlayClock::Clear();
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
  Stop();
  _partResList = _animation->PartList;
  _imageList = _animation->ImageList;
  _partsNum = static_cast<int32_t>(_partResList.size());
  _tracks = _animation->Tracks();
  _row = KfFrameRow{};  // new tracks may take the old ones' address
  _shownLoop = KfShownLoop{};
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
  KeysOfFrameShownDue();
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
    _out.boxes = {};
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
  RemakeSliceBoxes();
}

void KfSprite::RemakeSliceBoxes() {
  const engine::Mesh* mesh = _mesh.get();
  const std::vector<engine::Vector3>& v = mesh->vertices();
  _sliceBoxes.resize(v.size() / 4);
  for (size_t i = 0; i < _sliceBoxes.size(); ++i) MakeSliceBox(_sliceBoxes[i], &v[i * 4]);
  _out.boxes = _sliceBoxes;
  _out.boxesChanged = true;
  _sliceBoxesVersion = mesh->verticesVersion();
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
  _row.Make(_animeFrame, _tracks.get());
}

const KfPartTrack* KfSprite::TrackFor(PartKey, int32_t index, const KfPartRes* res) const {
  const KfPartTrack* t = _tracks ? _tracks->Part(static_cast<size_t>(index)) : nullptr;
  return t && t->source() == res ? t : nullptr;
}

void KfSprite::BuildParts() {
  _flipsImageOnly = _animation && _animation->hvFlipForImageOnly;
  _boundPartList.clear();
  _parts.clear();
  _parts.resize(static_cast<size_t>(_partsNum));  // no part yet: parents come first
  _hot.assign(static_cast<size_t>(_partsNum), KfPartHot{});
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
  if (PlayAtStart && InPlayMode()) Play();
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
  Pause();
  _partResList = _animation->PartList;
  _imageList = _animation->ImageList;
  _partsNum = static_cast<int32_t>(_partResList.size());
  _tracks = _animation->Tracks();
  _row = KfFrameRow{};  // new tracks may take the old ones' address
  _shownLoop = KfShownLoop{};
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
  if (PlayAtStart && InPlayMode()) Play();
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

void KfSprite::UpdateVertex() {
  _out.vertChanged = true;
  ++_composeSerial;
}

void KfSprite::SetLifeTime(float value) {
  _lifeTime = value;
  _lifeTimeCount = 0;
}

// ---- The playback step ----

void KfSprite::UpdateAlways() {
  if (!_animation || _parts.empty() || !_parts.back() || !_mesh) return;
  if (!InPlayMode()) ClampIntoRange();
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
  const uint32_t resets = KfPlayClock::resets();
  const KfFrameRow& row = FrameShown();
  if (_shownLoop.repeatable && _shownLoop.Showed(row, _composeSerial) && !_out.uvChanged) {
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
  const bool reset = KfPlayClock::resets() != resets;
  if (!reset) KeysFired();
  if (_out.prioChanged) {
    SortByPriority();
    _out.prioChanged = false;
  }
  Upload();
  // A reset or rebuild made by a key callback holds its frame until the next update, as one
  // made between updates does: that update fires the frame's keys and moves on.
  if (reset || !_animation) return;
  Advance(dt);
}

void KfSprite::StepParts(uint32_t generation) {
  const KfFrameRow& row = FrameShown();
  _shownLoop = KfShownLoop{row.index, row.tracks, _composeSerial, 0, false};
  const uint32_t resets = KfPlayClock::resets();
  uint8_t bits = 0;
  ++_partLoopDepth;
  // A key callback may rebuild the sprite; the loop then stops (the rebuild showed its pose).
  // The count as the loop began: a callback that changes it rebuilds, which ends the loop.
  const size_t n = _parts.size();
  // Parts on the lane step from their records right here, unless the sprite's flips turn only
  // the images (then the parts flip their pictures) or the texture coordinates are due anew.
  const bool lanes = !_flipsImageOnly && !_partStepsOnly;
  KfPartHot* hot = _hot.data();
  for (size_t i = 0; i < n && generation == _buildGeneration;) {
    const KfFrameRow& now = FrameShown();
    if (lanes && (hot[i].lane & (KfPartHot::kLane | KfPartHot::kLaneRoot)) && now.records.values &&
        !_out.uvChanged) {
      i = KfPart::StepLanes(*this, _parts.data(), hot, i, n, now, _out, bits);
      continue;
    }
    KfPart& part = *_parts[i];
    if (i + 1 < n) _parts[i + 1]->Prefetch();
    part.Update(_out, false);
    if (generation == _buildGeneration) bits |= part.RepeatBits();
    ++i;
  }
  --_partLoopDepth;
  if (_partLoopDepth == 0 && !_retiredParts.empty()) {
    for (auto& p : _retiredParts) _partPool.Release(std::move(p));
    _retiredParts.clear();
    _retiredHot.clear();
  }
  // The loop can be repeated when every part can, and nothing a callback did changed the
  // frame shown or the serial.
  const KfFrameRow& now = FrameShown();
  _shownLoop.bits = bits;
  _shownLoop.repeatable = !(bits & KfPart::kMustStep) && generation == _buildGeneration &&
                          resets == KfPlayClock::resets() && _shownLoop.Showed(now, _composeSerial);
}

void KfSprite::Upload() {
  // The parts wrote into the mesh's arrays: only the changes are announced.
  engine::Mesh* mesh = _mesh.get();
  if (_out.vertChanged) {
    if (mesh) {
      // The parts kept the box of what they wrote; vertices set from outside are boxed anew.
      // Unless a box changed (a loop merely repeated), the last fold still holds.
      if (mesh->verticesVersion() != _sliceBoxesVersion) RemakeSliceBoxes();
      if (_out.boxesChanged) {
        _boxesFolded = _sliceBoxes.size() * 4 == mesh->vertices().size() &&
                       FoldSliceBoxes(_sliceBoxes, _foldedLo, _foldedHi);
        _out.boxesChanged = false;
      }
      if (_boxesFolded)
        mesh->VerticesChanged(_foldedLo, _foldedHi);
      else
        mesh->VerticesChanged();
      _sliceBoxesVersion = mesh->verticesVersion();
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
  const Crossed crossed = KfPlayClock::Advance(dt, static_cast<float>(_animation->FPS));
  if (crossed.end) FinishCrossing(crossed);
}

void KfSprite::FinishCrossing(Crossed crossed) {
  if (crossed.finished) {
    if (AnimationFinished) {
      // The callback may replace or clear itself.
      AnimationCallback cb = AnimationFinished;
      cb(*this);
    }
    if (DestroyAtEnd) world().Destroy(&gameObject());
  }
  // The callback may have changed the sprite; the frame lands by the changed state.
  Land(crossed);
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

// ---- Parts, mesh and nodes ----

std::span<const engine::Vector3> KfSprite::MeshVertices() const {
  if (!_mesh) return {};
  return _mesh->vertices();
}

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
