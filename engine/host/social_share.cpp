#include "engine/host/social_share.h"

#include <filesystem>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/time.h"
#include "engine/core/write_folder.h"
#include "engine/host/desktop_open.h"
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

// The handler gets an absolute path: a relative one could start with '-' and read as an option.
void OpenWithDesktop(const std::string& file) {
  std::error_code ec;
  const std::string target = std::filesystem::absolute(file, ec).string();
  if (ec || !OpenWithDesktopHandler(target))
    Log::Warning("share: could not open " + QuotePath(file));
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
  std::string image;
  if (image_path.empty() || !Files::Exists(image_path)) {
    Log::Warning("share: no image at " + QuotePath(image_path) + "; sharing the text only");
  } else if (!ReadRegularFile(image_path, &image, &error) ||
             !outbox.Create(stem + ".png", image, &error)) {
    Log::Warning("share: cannot copy " + QuotePath(image_path) + ": " + error);
  } else {
    record.image_file = outbox.PathOf(stem + ".png");
  }
  if (state().launch && !record.image_file.empty()) OpenWithDesktop(record.image_file);
  state().shares.push_back(record);
  return true;
}

}  // namespace engine
