/*
 * Keeps an animation's import stamp as two 32-bit halves and its per-frame records as a shared
 * cache, handed out only while it still fits the animation.
 */
#include "anim/model/kf_animation.h"

#include "anim/model/kf_part_track.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

void KfAnimation::UpdateImportedTime() {
  SetImportedTime(engine::Time::SystemLocalTicks());
}

void KfAnimation::SetImportedTime(int64_t stamp) {
  const auto bits = static_cast<uint64_t>(stamp);
  // A stamp of 0x100000002 gives low 2 and high 1.
  ImportedTime = static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
  ImportedTimeHigh = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

void KfAnimation::BuildTracks() {
  // Dropped first, so a refused build leaves no older records behind.
  tracks_.reset();
  const size_t bytes = KfAnimationTracks::BytesFor(*this);
  if (bytes > KfAnimationTracks::kMaxBytes) {
    engine::Log::Warning("Animation \"" + name + "\": " + std::to_string(PartList.size()) +
                         " parts' per-frame records would take " + std::to_string(bytes) +
                         " bytes; it plays from its value tables instead");
    return;
  }
  tracks_ = std::make_shared<const KfAnimationTracks>(*this);
}

std::shared_ptr<const KfAnimationTracks> KfAnimation::Tracks() const {
  if (!tracks_ || !tracks_->BuiltFor(*this)) return nullptr;
  return tracks_;
}
