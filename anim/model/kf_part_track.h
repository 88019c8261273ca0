// A part resource's per-frame lookups resolved once into compact records, so that playing a
// part reads one record per frame instead of a value slot (and maybe a key) per attribute.
// The records of one frame of every part lie side by side, so a sprite's parts read them in
// one sweep. Built once per animation (KfAnimation::BuildTracks) and shared by every sprite
// that plays it; the values are exactly those of the part resource's accessors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "anim/model/kf_animation.h"
#include "anim/model/kf_key_values.h"
#include "anim/model/kf_part_res.h"
#include "engine/math/color.h"

// One frame of one part: the attributes read every frame.
struct KfFrameValues {
  enum : uint32_t { kHide = 1, kBeforeFirstHide = 2, kFlipH = 4, kFlipV = 8 };
  int32_t posX = 0, posY = 0;
  // sin and cos of half the angle: the z and w of the rotation about z.
  float halfSin = 0, halfCos = 1;
  float scaleX = 1, scaleY = 1;
  float trans = 1;
  int32_t prio = 0;
  uint32_t flags = 0;
};

// One frame of a part's image and origin offsets.
struct KfOffsetFrame {
  int32_t imgOfsX = 0, imgOfsY = 0, imgOfsW = 0, imgOfsH = 0;
  int32_t originOfsX = 0, originOfsY = 0;
};

// One frame of a part's colour blend: the key value (absent before the first blend key) and
// its four corner colours as the part writes them.
struct KfColorFrame {
  const KfColorBlendKeyValue* value = nullptr;
  // Copies of the value's operation and whether it has colours, so playing never reads the
  // value object itself.
  KfColorBlendOperation op = KfColorBlendOperation::Non;
  bool hasColors = false;
  engine::Color colors[4];
};

class KfAnimationTracks;

// One part's view of the animation's records.
class KfPartTrack {
 public:
  // The accessors' answers at frame (any integer), computed from the resource. offsets and
  // color may be null when not wanted.
  static void Evaluate(const KfPartRes& res, int32_t frame, KfFrameValues& out,
                       KfOffsetFrame* offsets, KfColorFrame* color);

  // The records of frame; absent past the built frames (Evaluate answers for those), and the
  // offsets and colours also without such keys.
  const KfFrameValues* At(int32_t frame) const {
    return frame < frameCount_ ? values_ + Index(frame) * stride_ : nullptr;
  }
  const KfOffsetFrame* OffsetsAt(int32_t frame) const {
    return offsets_ && frame < frameCount_ ? offsets_ + Index(frame) * offsetStride_ : nullptr;
  }
  const KfColorFrame* ColorAt(int32_t frame) const {
    return colors_ && frame < frameCount_ ? colors_ + Index(frame) * colorStride_ : nullptr;
  }

  // The resource the track was built from.
  const KfPartRes* source() const { return source_; }
  KfKeyAttrFlags flags() const { return flags_; }
  // Whether the pose (position, angle, scale, flips) differs between any two frames: a part
  // whose pose moves is composed every frame without comparing first.
  bool poseVaries() const { return poseVaries_; }
  // The part's place in a row of KfAnimationTracks::RowAt: its values, offsets and colours
  // (-1 for none).
  int32_t column() const { return column_; }
  int32_t offsetColumn() const { return offsetColumn_; }
  int32_t colorColumn() const { return colorColumn_; }

 private:
  friend class KfAnimationTracks;
  // Entry 0 stands for every negative frame, entry f + 1 for frame f.
  static size_t Index(int32_t frame) { return frame < 0 ? 0 : static_cast<size_t>(frame) + 1; }
  // The colour frame of a colour blend (absent before the first blend key).
  static void EvaluateColor(const KfColorBlendKeyValue* value, KfColorFrame* color);

  const KfPartRes* source_ = nullptr;
  KfKeyAttrFlags flags_ = KfKeyAttrFlags::None;
  bool poseVaries_ = false;
  int32_t frameCount_ = 0;
  const KfFrameValues* values_ = nullptr;
  const KfOffsetFrame* offsets_ = nullptr;
  const KfColorFrame* colors_ = nullptr;
  size_t stride_ = 0, offsetStride_ = 0, colorStride_ = 0;
  int32_t column_ = 0, offsetColumn_ = -1, colorColumn_ = -1;
};

// The records of every part of an animation, frame by frame.
class KfAnimationTracks {
 public:
  explicit KfAnimationTracks(const KfAnimation& anim);
  KfAnimationTracks(const KfAnimationTracks&) = delete;
  KfAnimationTracks& operator=(const KfAnimationTracks&) = delete;

  // The bytes the records of anim take; an asset whose records would pass kMaxBytes is
  // played without them.
  static size_t BytesFor(const KfAnimation& anim);
  static constexpr size_t kMaxBytes = size_t{64} << 20;

  // Whether the records were built from anim under its current import stamp.
  bool BuiltFor(const KfAnimation& anim) const {
    return anim.EqualsImportedTime(stamp_, stampHigh_);
  }

  const KfPartTrack* Part(size_t i) const { return i < parts_.size() ? &parts_[i] : nullptr; }

  // The records of one frame of every part, side by side: a part's are at its columns.
  // All absent past the built frames; offsets and colours also when no part has such keys.
  struct Row {
    const KfFrameValues* values = nullptr;
    const KfOffsetFrame* offsets = nullptr;
    const KfColorFrame* colors = nullptr;
  };
  Row RowAt(int32_t frame) const;

 private:
  // Writes the records of one part (its column) from its resource.
  void FillColumns(const KfPartRes& res, size_t part, const KfPartTrack& track);

  std::vector<KfPartTrack> parts_;
  std::vector<KfFrameValues> values_;  // frame-major: all parts of entry 0, then of entry 1, ...
  std::vector<KfOffsetFrame> offsets_;
  std::vector<KfColorFrame> colors_;
  int32_t frameCount_ = 0;
  size_t offsetParts_ = 0, colorParts_ = 0;
  int32_t stamp_ = 0, stampHigh_ = 0;
};
