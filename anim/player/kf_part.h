// The live state of one part inside one playing sprite. Each part owns a slice of the sprite's
// mesh (four vertices and one sub-mesh of two triangles; the root owns none), evaluates its
// attributes at the sprite's current frame, composes its transform with its parent's and
// writes positions, texture coordinates, colours and opacity into the sprite's arrays. Its
// hit tests and debug lines are those of its quad (KfPartQuad).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim/bind/kf_shader_manager.h"
#include "anim/model/kf_enums.h"
#include "anim/model/kf_image_file.h"
#include "anim/model/kf_part_res.h"
#include "anim/model/kf_part_track.h"
#include "anim/model/kf_value.h"
#include "anim/player/kf_callback_list.h"
#include "anim/player/kf_frame_row.h"
#include "anim/player/kf_part_hot.h"
#include "anim/player/kf_part_output.h"
#include "anim/player/kf_part_quad.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"

class KfSprite;

class KfPart : public KfPartQuad {
 public:
  // Called with the part and the passed key's value object (a KfUserDataKeyValue or a
  // KfSoundKeyValue, shared with the asset).
  using KeyframeCallback = std::function<void(KfPart& part, const KfAttrValueInterface& value)>;
  using KeyframeCallbackList = KfCallbackList<KfPart&, const KfAttrValueInterface&>;

  // The part's state. The sprite and the hit tests read it; only the part (or the sprite's
  // loop stepping it) writes it. What a step reads and writes every frame lies in the part's
  // record in its sprite (Hot()); the fields here that an update reads come first.
  KfSprite* _mgr = nullptr;   // owner; outlives the part
  KfPart* _parent = nullptr;  // a part of the same sprite, or none
  KfPartHot* _h = nullptr;    // the part's record in its sprite's array

 private:
  const KfPartTrack* _track = nullptr;   // owned by the sprite's tracks
  const KfPartRes* _takenRes = nullptr;  // the resource the copies below come from

 public:
  std::shared_ptr<const KfPartRes> _res;  // replaced by KfSprite::ReplaceAnimation
  int32_t _vIndex = 0;                    // (index - 1) * 4; -4 for the root

 private:
  KfPartType _type = KfPartType::Normal;
  // Copies from _track: the attributes with keys and the part's columns in the records.
  KfKeyAttrFlags _keyed = KfKeyAttrFlags::None;
  int32_t _valueColumn = 0, _offsetColumn = -1, _colorColumn = -1;

 public:
  bool _hasTransparency = false;

 private:
  bool _isRoot = false;
  bool _hasCorners = false;  // Normal and Bound parts
  bool _broken = false;      // the parent was missing at construction
  bool _hasTransform = false;
  bool _movingPose = false;  // its track's pose moves: composed every frame (MovePose)
  // Inheritance switches of _res read every frame.
  enum : uint8_t {
    kInheritsTrans = 1,
    kInheritsScaleX = 2,
    kInheritsScaleY = 4,
    kInheritsFlipH = 8,
    kInheritsFlipV = 16,
    kFollowsHide = 32,  // InheritRate(Hide) > 0.5
  };
  uint8_t _inherit = 0;

 public:
  engine::Vector3 _rootPivot;
  using Pivot = KfPartHot::Pivot;
  // End of the fields an update reads.

  int32_t _index = 0;
  int32_t _subMeshIndex = 0;
  engine::Vector3 _originOffset;
  std::shared_ptr<engine::Material> _material;
  std::array<engine::Vector3, 4> _vertPositions{};  // the corners in part space

 public:
  KeyframeCallbackList OnUserDataKey;
  KeyframeCallbackList OnSoundKey;
  engine::Ref<engine::GameObject> _transform;     // made by CreateTransform; may be absent
  std::array<engine::Vector3, 4> _orgVertices{};  // Normal and Bound parts only
  std::array<int32_t, 6> _triIndices{};
  int32_t _imgOfsX = 0, _imgOfsY = 0, _imgOfsW = 0, _imgOfsH = 0;
  std::shared_ptr<engine::Material> _originalMaterial;
  std::shared_ptr<engine::Material> _individualMaterial;
  engine::Color _vertexColor{1, 1, 1, 1};
  KfShaderType _shaderType = KfShaderType::NonColor;

  // Flipped corner orders: horizontal, vertical, both.
  static constexpr int32_t _flippedUvIndices[3][4] = {{1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

  // Builds the part at position index of manager's part list and shows its first pose.
  // imageFile is absent for the root. A parent that is not built yet logs
  // "##### parent sprite must be created already!!" and leaves the part half-built (no
  // material, no triangles, never updated).
  KfPart(KfSprite& manager, int32_t index, std::shared_ptr<const KfPartRes> partRes,
         std::shared_ptr<const KfImageFile> imageFile);
  KfPart(const KfPart&) = delete;
  KfPart& operator=(const KfPart&) = delete;

  // Evaluates the sprite's current frame and writes the part's mesh slice and change flags
  // into out, the sprite's output. initialize (only from the constructor) suppresses key
  // events.
  void Update(KfPartOutput& out, bool initialize);
  // Asks the processor to start loading the state an update reads, so that the next part's
  // loads overlap the current part's work.
  static constexpr size_t kHotBytes = 128;  // the fields up to _index
  void Prefetch() const {
    const char* p = reinterpret_cast<const char*>(this);
    static_assert(kHotBytes == 2 * 64);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
  }
  // What repeating the last step would announce (kRepeat*), or kMustStep when the next step
  // must run whatever it shows: it evaluated its values, or has a scene node to keep in step
  // or key listeners to call.
  enum : uint8_t { kRepeatVert = 1, kRepeatNormals = 2, kRepeatColor = 4, kEventKeys = 8 };
  static constexpr uint8_t kMustStep = 16;
  uint8_t RepeatBits() const {
    const bool must = !_h->shownValues || _hasTransform || (_h->stepBits & kEventKeys);
    return must ? kMustStep : _h->stepBits;
  }
  // The step of Update for a part on the sprite's lane (hot[i].lane has kLane), made from its
  // record, its parent's record and row alone; the part object is read only when something
  // rarely changes (its visibility, its shader) or when the step repeats the last. Gives what
  // RepeatBits gives after the step.
  // (parts: the sprite's parts; mirrors: the sprite's flips mirror it.)
  static uint8_t StepLane(KfSprite& s, const std::unique_ptr<KfPart>* parts, KfPartHot* hot,
                          size_t i, const KfFrameRow& row, bool mirrors, KfPartOutput& out);
  // The step of Update for the root on the lane (hot lane has kLaneRoot), from its record.
  static uint8_t StepRootLane(KfSprite& s, KfPart& root, KfPartHot& h, const KfFrameRow& row,
                              bool mirrors, KfPartOutput& out);
  // Steps parts i, i + 1, ... of s (of n) on the lane from row (the root first when i is 0), while
  // they are on it and the texture coordinates are not due anew; ors their RepeatBits into bits.
  // Gives the index of the first part it did not step.
  static size_t StepLanes(KfSprite& s, const std::unique_ptr<KfPart>* parts, KfPartHot* hot,
                          size_t i, size_t n, const KfFrameRow& row, KfPartOutput& out,
                          uint8_t& bits);
  // Puts the triangles into the part's sub-mesh (true) or empties it (false).
  void Show(bool v);
  // Moves the part's triangles (none while hidden) to sub-mesh index.
  void SetToSubmeshArray(int32_t index);
  // -1, 0 or 1: ascending priority, ties by ascending part index.
  int32_t CompareTo(const KfPart& other) const;

  KfColorBlendOperation ColorBlendType() const { return _h->colorBlendType; }
  // Switches the shader type and takes the image's shared material for it (replacing any
  // changed or individual material).
  void SetColorBlendType(KfColorBlendOperation value);
  float AlphaValue() const { return _h->alpha; }
  // Opacity into the second uv set's y when a blend shader takes it there, else into the
  // vertex colours' alpha.
  void SetAlphaValue(float value);

  KfSprite& Sprite() const { return *_mgr; }
  // The part's record in its sprite: its pose, opacity, visibility and what its steps read.
  KfPartHot& Hot() { return *_h; }
  const KfPartHot& Hot() const { return *_h; }
  const std::shared_ptr<engine::Material>& GetMaterial() const { return _material; }
  engine::Matrix4x4 RootToPartMatrix() const;
  bool IsBroken() const { return _broken; }
  // Takes in a new _res (its kind, id and per-frame records); the sprite calls it after
  // replacing _res.
  void TakeResource();
  bool HasCorners() const { return _hasCorners; }

  // Callbacks for passed user-data and sound keys; Remove takes the id Add gave.
  using CallbackId = KeyframeCallbackList::Id;
  CallbackId AddOnUserDataKey(KeyframeCallback cb) { return OnUserDataKey.Add(std::move(cb)); }
  bool RemoveOnUserDataKey(CallbackId id) { return OnUserDataKey.Remove(id); }
  CallbackId AddOnSoundKey(KeyframeCallback cb) { return OnSoundKey.Add(std::move(cb)); }
  bool RemoveOnSoundKey(CallbackId id) { return OnSoundKey.Remove(id); }
  bool ExistsOnUserDataKey() const { return OnUserDataKey.Any(); }
  bool ExistsOnSoundKey() const { return OnSoundKey.Any(); }

  // The colour of src (channels / 255); op is not used.
  static engine::Color GetBlendedColor(const KfColorRef& src, KfColorBlendOperation op);

  // The part's scene node, made on first call (named after the part, under its parent
  // part's node, or under the sprite's node) and kept in step with the part from then on.
  engine::Transform* CreateTransform();

  // The part's private copy of its material (made on first call); absent without material.
  // With mulMatColor the copy uses the MulMatCol variant of its shader.
  std::shared_ptr<engine::Material> IndividualizeMaterial(bool mulMatColor);
  // Draws the part with mat from now on.
  void ChangeMaterial(std::shared_ptr<engine::Material> mat);
  // Back to the material before the first change; drops the private copy.
  void RevertChangedMaterial();
  // Releases the private copy; called by the sprite when it rebuilds or is destroyed.
  void DeleteResources();

  // Fires the callbacks of the keys of attr (User or Sound) that playback passed since the
  // previous update. Another attribute logs "Not implemented event: <name>".
  void _OnEvent(KfKeyAttr attr);

 private:
  bool HasSlice() const { return _vIndex >= 0; }
  // The announcements and key events of a step that changes nothing.
  void RepeatStep(KfPartOutput& out, bool initialize);
  // Whether a step of a part whose pose stays, from records v, c and o at frame f, would change
  // nothing: they hold what the records last shown held, and nothing the step reads from the
  // parent or the part changed since (then the step is RepeatStep).
  bool StepRepeats(int32_t f, const KfFrameRow& row, const KfFrameValues& v, const KfColorFrame* c,
                   const KfOffsetFrame* o) const;
  // The opacity a step at frame f (from row, when it is that frame's) gives from v: v's own,
  // times the parent's when inherited.
  float OpacityAt(int32_t f, const KfFrameRow& row, const KfFrameValues& v) const;
  // Every part of the sprite takes a whole step next time: something outside the records
  // changed a part.
  void Touched();
  // Puts the triangles in or takes them out (the part's own step; Show also calls Touched).
  void ShowTriangles(bool v);
  void FireListenedKeys();
  void UpdateVisibility(const KfFrameValues& v);
  void UpdateColorBlend(const KfColorFrame* c, KfPartOutput& out);
  static void BlendStep(KfPart& part, KfPartHot& h, const KfColorFrame* c, KfPartOutput& out);
  // Chooses whether and how the sprite's loop steps the part (its record's lane bits).
  void PlanLane();
  void UpdateOpacity(int32_t f, const KfFrameRow& row, const KfFrameValues& v, KfPartOutput& out);
  void UpdateRotation(const KfFrameValues& v, KfPartOutput& out);
  // The rotation of v's angle, turned back where a parent or the sprite mirrors; false when
  // the rotation stays.
  bool TurnTo(const KfFrameValues& v);
  // v's position in the parent's space (the root's moved by its pivot).
  engine::Vector3 KeyPosition(const KfFrameValues& v) const;
  void UpdateImageOffsets(const KfOffsetFrame& v, bool& cornersChanged, KfPartOutput& out);
  void UpdateOriginOffsets(const KfOffsetFrame& o, bool& cornersChanged);
  void UpdateCorners(int32_t f, KfPartOutput& out);
  void UpdateFlips(const KfFrameValues& v, bool imageOnly, KfPartOutput& out);
  void UpdateUVs(bool imageOnly, KfPartOutput& out);
  // False when neither the part's pose nor its parent's matrix changed since the matrix was
  // composed; else p and sc composed with the parent's scale.
  bool MatrixInputs(engine::Vector3& p, engine::Vector3& sc);
  void UpdateMatrix(KfPartOutput& out);
  // The pose of a part whose pose moves, written without comparing, and its matrix.
  void MovePose(const KfFrameValues& v, KfPartOutput& out);
  // SetAlphaValue, kept inline for the per-frame path.
  [[gnu::always_inline]] inline void WriteAlpha(float value, KfPartOutput& out);
  // The part's own Trans key value at frame f.
  float KeyTrans(int32_t f) const;
  // The track of _res, or none when the sprite has none for it (then frames are evaluated
  // from the resource each time).
  const KfPartTrack* Track() {
    if (_takenRes != _res.get()) TakeResource();
    return _track;
  }
  void SyncTransform();
  void SetCorners(const std::array<engine::Vector3, 4>& corners);
  void SetMaterialSlot();
  const KfImageFile* Image() const;
  template <class Slot, class Key>
  void ScanKeys(KfKeyAttr attr, const std::vector<Slot>& slots, const std::vector<Key>& keys);
  template <class Key>
  void FireKey(KfKeyAttr attr, const Key& key);

  std::shared_ptr<const KfImageFile> _imageFile;  // the image the part was built with
  KfFrameValues _scratchFrame;                    // frames past the track
  KfColorFrame _scratchColor;
  KfOffsetFrame _scratchOffsets;
  int32_t _triCount = 0;  // 6 once the triangles are made, else 0
  // The colour and offset records shown with the record _h->shownValues (none without).
  const KfColorFrame* _shownColor = nullptr;
  const KfOffsetFrame* _shownOffsets = nullptr;

 public:
  // The state kept in the part's record under the part's own names, for the game, the tools
  // and the tests (the steps use the record).
  int32_t& _priority;
  bool& _visible;
  engine::Vector3& _pos;
  engine::Quaternion& _quaternion;
  engine::Vector3& _scale;
  bool& _flipH;
  bool& _flipV;
  const KfColorBlendKeyValue*& _colorBlendKeyValue;
  float& _alpha;
  bool& _useCgShader;
  KfColorBlendOperation& _colorBlendType;
};
