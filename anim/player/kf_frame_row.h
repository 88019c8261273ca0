// What a sprite's parts show: the frame and its per-frame records, worked out once per value
// of the sprite's frame; and what the last loop over the parts showed, so that a loop that
// would merely repeat it can be skipped.
#pragma once

#include <cstdint>
#include <cstring>

#include "anim/model/kf_part_track.h"

struct KfFrameRow {
  uint32_t frameBits = 0x7fc00001u;  // the frame's bits when made (at first a NaN)
  const KfAnimationTracks* tracks = nullptr;
  int32_t index = 0;  // KfFrameIndex of the frame
  KfAnimationTracks::Row records;

  // Whether the row was made for frame (by its bits).
  bool Shows(const float& frame) const {
    uint32_t bits;
    std::memcpy(&bits, &frame, sizeof bits);
    return bits == frameBits;
  }
  // Makes the row of frame in tracks (may be absent). Whoever replaces the tracks clears the
  // row: new tracks may take the old ones' address.
  void Make(float frame, const KfAnimationTracks* t);
};

// The last loop over a sprite's parts: the frame and compose serial it showed, what repeating
// it would announce (KfPart::kRepeat* bits), and whether every part could repeat its step.
struct KfShownLoop {
  int32_t index = 0;
  const KfAnimationTracks* tracks = nullptr;
  uint32_t serial = 0;
  uint8_t bits = 0;
  bool repeatable = false;

  // Whether the frame of row under serial is the one this loop showed.
  bool Showed(const KfFrameRow& row, uint32_t s) const {
    return row.index == index && row.tracks == tracks && s == serial;
  }
};
