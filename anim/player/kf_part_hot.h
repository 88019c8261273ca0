// The state of a part that a playback step reads and writes, kept by its sprite in one array
// (a part's record at the part's index), with the parent as an index into the same array.
// The sprite's loop walks the records in order, reading each parent's record next to its
// own, and steps the parts whose path allows it right there (KfPart::StepLane) without
// touching the part objects; the other parts take their own step (KfPart::Update) on the same
// records.
#pragma once

#include <cstdint>

#include "anim/model/kf_enums.h"
#include "anim/model/kf_part_track.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

struct alignas(64) KfPartHot {
  // ---- How the part steps, chosen when it takes its resource (KfPart::TakeResource) ----
  int32_t parent = -1;      // the parent's index in the sprite, -1 for none
  int32_t vIndex = -4;      // (index - 1) * 4; -4 for the root
  int32_t valueColumn = 0;  // the part's columns in a row of records
  int32_t colorColumn = -1;
  // Set when the sprite's loop steps the part itself: a part with a track whose pose moves,
  // a mesh slice and corners, no key listeners to call and no scene node. The kLane* bits
  // say which steps apply (read only while kLane is set).
  enum : uint8_t {
    kLane = 1,
    kLaneColor = 2,          // keys a colour blend
    kLaneOpacity = 4,        // has transparency: writes its opacity
    kLaneInheritsTrans = 8,  // its opacity is multiplied by its parent's
    kLaneFollowsHide = 16,   // shows and hides with its (non-root) parent
    kLaneOwnScaleX = 32,     // keeps its own size on x (does not inherit the parent's scale)
    kLaneOwnScaleY = 64,
    // The root steps from its record too, with no parent, corners, scene node or key
    // listeners (KfPart::StepRootLane): kLaneRootMoves when its pose moves (kLaneColor then
    // says it keys a blend), else it keys no blend nor offsets and mostly repeats its values.
    kLaneRoot = 128,
    kLaneRootMoves = kLaneOpacity,  // read only with kLaneRoot
  };
  uint8_t lane = 0;

  // ---- State ----
  bool visible = false;
  bool flipH = false, flipV = false;
  bool turnsBack = false;    // pivot.m0 * pivot.m5 < 0: the children's angles turn back
  bool hasMaterial = false;  // whether the part has a material, for the children's opacity
  bool poseChanged = true;   // position, scale, rotation or corners changed since composing
  bool useCgShader = false;
  int16_t normalSigns = 0;  // sign of the matrix's determinant, for the normals
  // What a step announces even when nothing changed (KfPart::kRepeat*, kEventKeys).
  uint16_t stepBits = 0;
  KfColorBlendOperation colorBlendType = KfColorBlendOperation::Non;
  int32_t priority = 0;
  float alpha = 0;
  // Part space to sprite space. The matrix turns about z and keeps z, so six entries say it
  // all: x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13.
  struct Pivot {
    float m0 = 1, m1 = 0, m4 = 0, m5 = 1, m12 = 0, m13 = 0;
  } pivot;
  engine::Vector3 pos;
  engine::Vector3 scale{1, 1, 1};  // a negative x or y carries a flip
  engine::Quaternion quaternion;
  // The records the last step showed and the sprite's compose serial then: a step showing the
  // same records under the same serial would change nothing (null: the next step runs whole).
  const KfFrameValues* shownValues = nullptr;
  // The blend key applied last frame; only whether it is present is read.
  const KfColorBlendKeyValue* colorBlendKeyValue = nullptr;
  uint32_t shownSerial = 0;
  // Grows each time the matrix is composed; the serials the matrix was composed with.
  uint32_t matrixSerial = 0;
  uint32_t composedParentSerial = 0;
  uint32_t composedSpriteSerial = 0;
  // The corners' depth box (MakeDepthBox), made with them: the transform keeps z.
  float cornerDepth[2] = {0, 0};
  // The corners in part space by axis, for the per-frame transform.
  struct alignas(16) CornerAxes {
    float x[4] = {}, y[4] = {}, z[4] = {};
  } corners;
};

static_assert(sizeof(KfPartHot) == 192, "a part's record keeps to three cache lines");
