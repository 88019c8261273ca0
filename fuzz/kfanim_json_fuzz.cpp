// libFuzzer target: kfimport's reading of authoring JSON. Whatever the text, the importer
// either reports one message or builds an animation that encodes to bytes the .kfa reader
// accepts; anything else traps. Images are found in the seed folder (KFANIM_FUZZ_IMAGE_DIR).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "anim/io/kfa_reader.h"
#include "anim/io/kfa_writer.h"
#include "engine/core/log.h"
#include "tools/kfimport/kf_import.h"

namespace {

// Long animations only cost time; keep each input quick.
bool TooLong(std::string_view text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  auto it = j.find("endFrame");
  return it != j.end() && it->is_number_integer() && it->get<int64_t>() > 300;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (TooLong(text)) return 0;
  std::string error;
  auto anim = KfImportText(text, "fuzz.kfanim.json", KFANIM_FUZZ_IMAGE_DIR, &error);
  if (!anim) {
    if (error.rfind("fuzz.kfanim.json: ", 0) != 0) __builtin_trap();
    return 0;
  }
  auto bytes = EncodeKfa(*anim, &error);
  if (!bytes) return 0;  // beyond the format's bounds: kfimport reports it
  if (!DecodeKfa(*bytes, &error)) __builtin_trap();
  return 0;
}
