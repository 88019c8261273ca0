/*
 * Stores one frame's bits, tracks and index, with default records when tracks are absent.
 */
#include "anim/player/kf_frame_row.h"

#include "anim/player/kf_frame.h"

void KfFrameRow::Make(float frame, const KfAnimationTracks* t) {
  std::memcpy(&frameBits, &frame, sizeof frameBits);
  tracks = t;
  index = KfFrameIndex(frame);
  records = t ? t->RowAt(index) : KfAnimationTracks::Row{};
}
