#include "engine/host/social_share.h"

#include <filesystem>
#include <fstream>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/files.h"

namespace engine {
namespace {

// A stem no earlier share of this process took (two shares in one tick keep both pairs).
std::string FreeStem(const std::string& folder, std::int64_t ticks) {
  std::string stem = folder + "/" + std::to_string(ticks);
  std::string candidate = stem;
  for (int n = 1; Files::Exists(candidate + ".txt") || Files::Exists(candidate + ".png"); ++n)
    candidate = stem + "_" + std::to_string(n);
  return candidate;
}

}  // namespace

std::string SocialShare::OutboxPath() {
  return Device::persistentDataPath() + "/outbox";
}

bool SocialShare::Share(const std::string& text, const std::string& image_path) {
  std::string folder = OutboxPath();
  if (!Files::MakeDirectories(folder)) {
    Log::Error("share: cannot make the folder " + folder);
    return false;
  }
  std::string stem = FreeStem(folder, Time::NowTicks());
  Record record{stem + ".txt", ""};
  {
    std::ofstream out(record.text_file, std::ios::binary);
    out << text;
    if (!out) {
      Log::Error("share: cannot write " + record.text_file);
      return false;
    }
  }
  if (!image_path.empty() && Files::Exists(image_path)) {
    std::error_code ec;
    std::filesystem::copy_file(image_path, stem + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
      Log::Warning("share: cannot copy " + image_path + ": " + ec.message());
    else
      record.image_file = stem + ".png";
  } else {
    Log::Warning("share: no image at " + image_path + "; sharing the text only");
  }
  Log::Plain("share: saved " + record.text_file +
             (record.image_file.empty() ? "" : " and " + record.image_file));
  state().shares.push_back(record);
  return true;
}

}  // namespace engine
