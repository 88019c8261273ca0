#include "engine/host/social_share.h"

#include <filesystem>
#include <optional>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"
#include "engine/core/time.h"
#include "engine/core/write_folder.h"
#include "engine/host/files.h"

namespace engine {
namespace {

// A stem whose pair is free in the outbox (two shares in one tick keep both pairs; a name
// anything already has, a link or a pipe included, is passed over).
std::string FreeStem(const WriteFolder& outbox, std::int64_t ticks) {
  const std::string stem = std::to_string(ticks);
  std::string candidate = stem;
  for (int n = 1; outbox.Taken(candidate + ".txt") || outbox.Taken(candidate + ".png"); ++n)
    candidate = stem + "_" + std::to_string(n);
  return candidate;
}

}  // namespace

std::string SocialShare::OutboxPath() {
  return Device::persistentDataPath() + "/outbox";
}

bool SocialShare::Share(const std::string& text, const std::string& image_path) {
  WriteFolder outbox = WriteFolder::Open(Device::persistentDataPath()).Sub("outbox");
  if (!outbox.ok()) {
    Log::Error("share: cannot use the folder " + QuotePath(OutboxPath()) + ": " + outbox.error());
    return false;
  }
  const std::string stem = FreeStem(outbox, Time::NowTicks());
  Record record{outbox.PathOf(stem + ".txt"), ""};
  std::string error;
  if (!outbox.Create(stem + ".txt", text, &error)) {
    Log::Error("share: cannot write " + QuotePath(record.text_file) + ": " + error);
    return false;
  }
  // A picture is far smaller than this; what is larger is no picture.
  constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;
  std::optional<std::string> image;
  if (image_path.empty() || !Files::Exists(image_path)) {
    Log::Warning("share: no image at " + QuotePath(image_path) + "; sharing the text only");
  } else if (!(image = ReadRegularFile(image_path, kMaxPictureBytes, &error)) ||
             !outbox.Create(stem + ".png", *image, &error)) {
    Log::Warning("share: cannot copy " + QuotePath(image_path) + ": " + error);
  } else {
    record.image_file = outbox.PathOf(stem + ".png");
  }
  Log::Plain("share: saved " + QuotePath(record.text_file) +
             (record.image_file.empty() ? "" : " and " + QuotePath(record.image_file)));
  state().shares.push_back(record);
  return true;
}

}  // namespace engine
