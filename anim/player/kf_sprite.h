// The component that plays one animation asset on one scene object. It builds one KfPart per
// part of the asset and one mesh for the whole animation (four vertices and one sub-mesh per
// part but the root, one material per sub-mesh), plays the asset on its clock (KfPlayClock,
// whose fields and operations it offers under their own names), reports the end of play
// through a callback, re-sorts sub-meshes by priority and uploads only the arrays that
// changed. Its parts fire their keys from the frames the clock passed (KfPassedFrames). It
// alone keeps track of callbacks that rebuild or destroy it while its parts update.
//
// The object needs a MeshFilter and a MeshRenderer (CreateSceneObject adds them); without
// them the sprite still plays but draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "anim/model/kf_animation.h"
#include "anim/model/kf_part_res.h"
#include "anim/model/kf_part_track.h"
#include "anim/player/kf_frame_row.h"
#include "anim/player/kf_part.h"
#include "anim/player/kf_part_output.h"
#include "anim/player/kf_part_pool.h"
#include "anim/player/kf_passed_frames.h"
#include "anim/player/kf_play_clock.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

class KfSprite : public engine::Component, private KfPlayClock {
 public:
  using AnimationCallback = std::function<void(KfSprite& sprite)>;

  // ---- Public fields (the game and the scenes write them directly) ----
  // Mirror the whole sprite; applied through the root part's scale at the next update.
  bool hFlip = false;
  bool vFlip = false;
  // Called each time an end crossing brings the play count to PlayCount or beyond, before
  // DestroyAtEnd is honoured. It may change the sprite; the step then goes on with the
  // changed state.
  AnimationCallback AnimationFinished;
  // Start playing at start and whenever an animation is assigned.
  bool PlayAtStart = true;
  // Destroy the object when the play count is reached.
  bool DestroyAtEnd = false;
  // Refit the object's collider whenever the vertices change.
  bool UpdateCollider = false;
  // Debug lines of the bounds and of the Bound parts.
  bool DrawBoundingBox = false;
  bool DrawBoundingParts = false;

  ~KfSprite() override;

  // ---- Engine callbacks ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Animation ----
  const std::shared_ptr<const KfAnimation>& Animation() const { return _animation; }
  // Builds the sprite for a (absent clears it); the same animation again does nothing.
  void SetAnimation(std::shared_ptr<const KfAnimation> a);
  // Swaps to an animation with the same part count, keeping parts, materials and mesh.
  // Another part count logs an error and changes nothing.
  void ReplaceAnimation(std::shared_ptr<const KfAnimation> anm);

  // ---- Playback: the clock's fields and operations, and what needs the animation ----
  using KfPlayClock::_animeFrame;
  using KfPlayClock::_endAnimeFrame;
  using KfPlayClock::_startAnimeFrame;
  using KfPlayClock::AnimFrame;
  using KfPlayClock::EndFrame;
  using KfPlayClock::IsAnimationFinished;
  using KfPlayClock::IsLastFrame;
  using KfPlayClock::IsPlaying;
  using KfPlayClock::IsRoundTrip;
  using KfPlayClock::Pause;
  using KfPlayClock::Play;
  using KfPlayClock::PlayCount;
  using KfPlayClock::PlayDirection;
  using KfPlayClock::ResetAnimationStatus;
  using KfPlayClock::SetPlayDirection;
  using KfPlayClock::Speed;
  using KfPlayClock::StartFrame;
  // Ignored when v < 0, without an animation or past the animation's EndFrame.
  void SetAnimFrame(float v);
  // Ignored when v < 0, without an animation, past EndFrame or past the range's end.
  void SetStartFrame(float v);
  // Ignored when v < 0, without an animation, past EndFrame or before the range's start.
  void SetEndFrame(float v);
  float LifeTime() const { return _lifeTime; }
  // Sets the lifetime in seconds (0 or less for none) and restarts counting.
  void SetLifeTime(float value);
  // The next update recomposes every part and uploads the vertices.
  void UpdateVertex();
  // One playback step: shows the pose of the current frame, then advances it.
  void UpdateAlways();
  // The play clock (frame, range, direction, count and the counters of the play), for reading.
  const KfPlayClock& clock() const { return *this; }

  // ---- Parts ----
  // None outside 0..count-1.
  KfPart* GetPart(int32_t index) const;
  // Empty name: the root; else the first part of that exact name, or none.
  KfPart* GetPart(std::string_view name) const;
  const std::vector<std::unique_ptr<KfPart>>& GetParts() const { return _parts; }
  const std::vector<std::shared_ptr<const KfPartRes>>& PartResList() const { return _partResList; }
  const std::vector<KfPart*>& BoundParts() const { return _boundPartList; }

  // ---- Mesh ----
  // The sprite's mesh (none without an animation), for reading.
  const engine::Mesh* mesh() const { return _mesh.get(); }
  // The positions as the mesh holds them (none without a mesh), for reading at any time.
  std::span<const engine::Vector3> MeshVertices() const;

  // ---- Nodes ----
  // Empty name: the sprite's node; else the named part's node (absent until CreateTransform).
  engine::Transform* TransformAt(std::string_view name) const;
  // World position of TransformAt(name); (0, 0, 0) and the error
  // "Can't find child part: <name>" when there is none.
  engine::Vector3 PositionAt(std::string_view name) const;
  engine::Vector3 Position() const;
  void SetPosition(engine::Vector3 world);
  // Euler angles in degrees of the local rotation.
  engine::Vector3 Rotation() const;
  void SetRotation(engine::Vector3 eulerDegrees);
  engine::Vector3 Scale() const;
  void SetScale(engine::Vector3 s);

  // A new object in the current world with a mesh holder, a renderer and a sprite.
  static engine::GameObject* CreateSceneObject(const std::string& name);
  // As CreateSceneObject, then the animation loaded from animName (absent when missing).
  static engine::GameObject* CreateSceneObjectWithAnime(const std::string& name,
                                                        const std::string& animName);

  // ---- Bounds and hit tests (kf_sprite_hit.cpp) ----
  // World-space box around the drawn mesh, as of the last vertex upload (the placement of
  // that moment is kept; the box itself is worked out at the first read).
  const engine::Bounds& bounds() const;
  // Recomputes the mesh's bounds and normals and the world box; refits the collider.
  void updateBoundingBox();
  // Boxes overlap on every axis, touching included; ignoreZ moves the other's box to this
  // one's depth. False when either has no mesh.
  bool IntersectsByBounds(const KfSprite& other, bool ignoreZ) const;
  // Some Bound part of this sprite meets some Bound part of other.
  bool IntersectsByBoundingParts(const KfSprite& other, bool ignoreZ, bool useAABB) const;
  // point (world space) inside the bounds, boundary included; ignoreZ uses the bounds' depth.
  bool ContainsPoint(engine::Vector3 point, bool ignoreZ) const;
  // The collider kept for refitting (box, else sphere, else capsule); may be absent.
  engine::Collider* collider() const;

  // ---- Editor side ----
  // Outside play mode: rebuilds when the assigned asset was re-imported.
  void EnsureLatestAnime();

  // ---- The parts' door: what a part reads of its sprite and writes into it. Only KfPart
  // holds the key. ----
  class PartKey {
    friend class KfPart;
    PartKey() = default;
  };
  // The frame the parts show and its records, worked out once per value of _animeFrame.
  const KfFrameRow& CurrentRow(PartKey) { return FrameShown(); }
  // What the parts write, its arrays bound to the mesh's storage. The playback step hands it
  // to every part's update; a part changed from outside a step takes it here.
  KfPartOutput& PartOutput(PartKey) {
    EnsureMeshArrays();
    return _out;
  }
  // The track of the part at index when it was built from res, else none.
  const KfPartTrack* TrackFor(PartKey, int32_t index, const KfPartRes* res) const;
  // The record of the part at index in the sprite's array of records (sized for the parts
  // before they are built).
  KfPartHot& Hot(PartKey, int32_t index) { return _hot[static_cast<size_t>(index)]; }
  // The part at index while 0 <= index < the part count, else none (used while building).
  KfPart* Sprite(PartKey, int32_t index) const;
  // The animation's hvFlipForImageOnly, as of this update.
  bool FlipsImageOnly(PartKey) const { return _flipsImageOnly; }
  // Grows when every part must recompose its matrix even from unchanged inputs, and when
  // something outside the records changed a part (or the sprite's flips): every part then
  // takes a whole step.
  uint32_t ComposeSerial(PartKey) const { return _composeSerial; }
  void PartChanged(PartKey) { ++_composeSerial; }
  // The frames of the play range whose keys the next part update fires, in playing order: the
  // frame shown after a reset, else the frames the last advance passed, at most one length of
  // the range.
  KfPassedFrames PassedFrames(PartKey) const { return KfPlayClock::PassedFrames(); }

  // ---- The parts' own steps, for the tests that hold the loop's steps against them ----
  // Only KfPartStepsOnly (defined by such a test) makes the key: with it, every part takes its
  // own step (KfPart::Update) and none is stepped on the lane, nor cut short because its
  // records hold what the ones shown last held.
  class PartStepsKey {
    friend struct KfPartStepsOnly;
    PartStepsKey() = default;
  };
  void StepPartsThemselves(PartStepsKey) { _partStepsOnly = true; }
  bool StepsWhole(PartKey) const { return _partStepsOnly; }

 private:
  void EnsureMeshComponent();
  void DeleteTransformChildren();
  // Destroys the parts' scene nodes and the parts' private materials.
  void DestroyPartNodes();
  void Init();
  // The mesh for the animation being built: the sprite's own (or the one kept while it had no
  // animation) emptied and sized anew, else a new one.
  void PrepareMesh(size_t subMeshes);
  void ClearForNoAnimation();
  void ReleaseParts();
  void BuildParts();
  void SortByPriority();
  void Upload();
  // Advances the clock by dt seconds; after a crossing, FinishCrossing runs the end-of-play
  // callback between the clock's two phases (apart, so that an advance stays cheap).
  void Advance(float dt);
  [[gnu::noinline]] void FinishCrossing(Crossed crossed);
  void DrawDebug();
  void RefitCollider();
  // recalculateBounds false: the mesh's bounds are already those of its vertices.
  void UpdateBounds(bool recalculateBounds);
  void ResolveBounds() const;
  void LookUpColliders();
  // The row of the frame shown; remade (out of line, to keep a part's update lean) when stale.
  const KfFrameRow& FrameShown() {
    if (!_row.Shows(_animeFrame)) RefreshRow();
    return _row;
  }
  void RefreshRow();
  // Runs every part's step (the loop a key callback may cut short by rebuilding the sprite)
  // and notes whether the next update could merely repeat it.
  void StepParts(uint32_t generation);
  // Points the output's arrays at the mesh's storage (and its materials at the sprite's).
  // Something outside the sprite that resized the mesh's arrays gets them back at the
  // sprite's size (with a warning), and the next update rewrites the positions and texture
  // coordinates.
  void BindMeshArrays();
  // The boxes of the mesh's vertices as they stand, four by four.
  void RemakeSliceBoxes();
  // BindMeshArrays when the mesh's storage is no longer where the arrays point; called
  // before the parts write.
  void EnsureMeshArrays();

  std::shared_ptr<const KfAnimation> _animation;  // set through SetAnimation
  std::shared_ptr<const KfAnimation> _prevAnimation;
  float _lifeTime = 0;  // seconds after which the object is destroyed; 0 or less for never
  float _lifeTimeCount = 0;

  std::vector<std::shared_ptr<const KfPartRes>> _partResList;
  std::vector<std::shared_ptr<const KfImageFile>> _imageList;
  int32_t _partsNum = 0;
  std::vector<std::unique_ptr<KfPart>> _parts;
  KfPart* _rootPart = nullptr;
  std::vector<KfPart*> _boundPartList;
  std::vector<std::shared_ptr<engine::Material>> _materials;  // one per sub-mesh
  std::shared_ptr<engine::Mesh> _mesh;
  // The mesh kept while the sprite has no animation, for the next one.
  std::shared_ptr<engine::Mesh> _spareMesh;
  size_t _vertexCount = 0;  // of the mesh's arrays: 4 per part but the root
  // What the parts write: the mesh's own arrays (written in place; Upload only tells the
  // mesh which of them changed), the materials and the change flags.
  KfPartOutput _out;
  // What the parts keep while they write: the box of each four vertices (the mesh's bounds
  // are folded from these), and the vertices version they describe (another means someone
  // else has set them).
  std::vector<KfSliceBox> _sliceBoxes;
  uint64_t _sliceBoxesVersion = 0;
  // Their last fold, when it decided the box.
  bool _boxesFolded = false;
  engine::Vector3 _foldedLo, _foldedHi;
  // The animation's hvFlipForImageOnly, as of this update.
  bool _flipsImageOnly = false;
  // The flips of the last update; a change has every part take a whole step.
  bool _stepHFlip = false, _stepVFlip = false;
  // Grows when every part must recompose its matrix even from unchanged inputs.
  uint32_t _composeSerial = 0;
  bool _partStepsOnly = false;  // set by StepPartsThemselves
  // Per-frame records of the animation's parts, shared by every sprite playing it. Whoever
  // replaces it has every part take its resource again (their tracks come from it).
  std::shared_ptr<const KfAnimationTracks> _tracks;
  KfFrameRow _row;
  KfShownLoop _shownLoop;  // the last loop over the parts

  // The world box, or (while _boundsPending is set) to be taken from _mesh and _boundsMatrix at
  // the next read. Whatever lets go of _mesh resolves a pending box first.
  mutable engine::Bounds _bounds;
  mutable bool _boundsPending = false;
  engine::Matrix4x4 _boundsMatrix;
  // The local placement _boundsMatrix was made from, when the node had no parent.
  bool _boundsPlaced = false;
  engine::Vector3 _boundsPosition, _boundsScale;
  engine::Quaternion _boundsRotation;
  engine::Ref<engine::MeshFilter> _meshFilter;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::BoxCollider> _boxCollider;
  engine::Ref<engine::SphereCollider> _sphereCollider;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  int32_t ImportedTime = 0;
  int32_t ImportedTimeHigh = 0;

  std::vector<KfPart*> _sortBuffer;  // sized at build; reused by SortByPriority
  // Where released parts leave their storage for the next build.
  KfPartPool _partPool;
  // Parts of an earlier build kept alive while a key callback rebuilt the sprite mid-loop, and
  // their records.
  std::vector<std::unique_ptr<KfPart>> _retiredParts;
  std::vector<std::vector<KfPartHot>> _retiredHot;
  // The parts' records, one per part at the part's index: what a step reads and writes.
  std::vector<KfPartHot> _hot;
  uint32_t _buildGeneration = 0;
  uint64_t _normalsTrianglesVersion = ~0ull;  // the triangles the normals were computed for
  int32_t _partLoopDepth = 0;
};
