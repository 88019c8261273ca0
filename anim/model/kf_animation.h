// An animation asset: frame range, scale, images, the part resources and their per-frame
// records. Immutable once loaded; shared by every sprite that plays it. Its images and part
// resources are read-only records: whoever builds an asset fills each one before adding it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_image_file.h"

class KfPartRes;          // kf_part_res.h: the part resources the asset owns
class KfAnimationTracks;  // kf_part_track.h: their per-frame records

class KfAnimation {
 public:
  KfAnimation() = default;
  // Parts refer back to their animation, so an animation keeps its address: create it with
  // std::make_shared and fill it in place.
  KfAnimation(const KfAnimation&) = delete;
  KfAnimation& operator=(const KfAnimation&) = delete;

  // The asset's name (resource name), compared by KfAssetDatabase::GetAnime.
  std::string name;
  // Path of the exported file the asset was made from; playback does not read it.
  std::string OriginalPath;
  bool UseScaleFactor = false;
  // Multiplies every corner position of every part's quad.
  float ScaleFactor = 1;
  // Frames per second; usually 30 or 60.
  int32_t FPS = 0;
  // Last frame number; frames run 0..EndFrame.
  int32_t EndFrame = 0;
  // Flips of non-root parts apply to their image only.
  bool hvFlipForImageOnly = false;
  std::vector<std::shared_ptr<const KfImageFile>> ImageList;
  // In part-index order; a parent always before its children.
  std::vector<std::shared_ptr<const KfPartRes>> PartList;
  // Low and high 32 bits of the import stamp.
  int32_t ImportedTime = 0;
  int32_t ImportedTimeHigh = 0;

  // Sets the stamp to the current local date and time (100-ns ticks since 0001-01-01).
  void UpdateImportedTime();
  // Sets the stamp to the given 64-bit value (reproducible imports).
  void SetImportedTime(int64_t stamp);
  bool EqualsImportedTime(int32_t importedTime, int32_t importedTimeHigh) const {
    return ImportedTime == importedTime && ImportedTimeHigh == importedTimeHigh;
  }

  // Works out the per-frame records of every part from the part list as it stands; whoever
  // fills in an asset calls it last (the loaders do), and again after changing it in place
  // under a new import stamp. Records past KfAnimationTracks::kMaxBytes are not built (with
  // a warning).
  void BuildTracks();
  // The records of the last BuildTracks, or none when there were none or the import stamp
  // changed since (players then evaluate the part resources frame by frame).
  std::shared_ptr<const KfAnimationTracks> Tracks() const;

 private:
  std::shared_ptr<const KfAnimationTracks> tracks_;
};
