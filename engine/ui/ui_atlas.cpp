/*
 * Builds a table of named rectangles on one texture, each stored in pixels and in texture
 * coordinates. Load checks the JSON, finds the picture beside it and passes each entry to
 * AddSprite, so loaded sprites and those added by hand meet the same bounds check. Each accepted
 * sprite renews the stamp, which tells holders of a looked-up sprite to look again.
 */
#include "engine/ui/ui_atlas.h"

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

std::shared_ptr<Shader> UiShader() {
  auto s = Shader::Find("UI/Default");
  return s ? s : std::make_shared<Shader>("UI/Default");
}

// Stamps are never given twice in a process.
uint64_t NextStamp() {
  // The first stamp is 1, which leaves 0 free to mean "no atlas yet" in UISprite's lookup.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace

UIAtlas::UIAtlas(std::string name, std::shared_ptr<Texture> texture)
    : name_(std::move(name)), texture_(std::move(texture)), stamp_(NextStamp()) {
  material_ = std::make_shared<Material>(UiShader(), texture_);
  material_->name = name_;
}

bool UIAtlas::AddSprite(const std::string& name, Rect px) {
  int w = texture_ ? texture_->width : 0, h = texture_ ? texture_->height : 0;
  // Written as a negated "all good" test so that a NaN coordinate is refused too. Without a
  // texture w and h are 0, and no rectangle passes.
  if (!(px.width > 0 && px.height > 0 && px.x >= 0 && px.y >= 0 && px.xMax() <= w &&
        px.yMax() <= h)) {
    Log::Error("atlas: " + Quote(name_) + ": sprite " + Quote(name) + " is not on the texture");
    return false;
  }
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Flips from a top-left to a bottom-left origin: on a 256x128 texture, pixels (64, 32, 64, 32)
  // become uv (0.25, 0.5, 0.25, 0.25).
  Rect uv(px.x / fw, 1.0f - px.yMax() / fh, px.width / fw, px.height / fh);
  sprites_[name] = UIAtlasSprite{px, uv};
  stamp_ = NextStamp();
  return true;
}

const UIAtlasSprite* UIAtlas::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<UIAtlas> UIAtlas::Load(const std::string& json_file) {
  std::ifstream in(json_file);
  if (!in) {
    Log::Error("atlas: cannot open " + QuotePath(json_file));
    return nullptr;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("texture") || !j["texture"].is_string() ||
      !j.contains("sprites") || !j["sprites"].is_object()) {
    Log::Error("atlas: " + QuotePath(json_file) +
               " needs a \"texture\" path and a \"sprites\" object");
    return nullptr;
  }
  // The slash stays in dir: "ui/icons.atlas.json" gives dir "ui/" and, cut at the first dot, the
  // name "icons".
  std::size_t slash = json_file.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : json_file.substr(0, slash + 1);
  // The PNG's packed twin when it has one: it decodes many times faster, and only when the
  // atlas is first drawn (a headless game never decodes it).
  auto tex = Texture::LoadPicture(dir + j["texture"].get<std::string>(), 0, 0,
                                  Texture::PixelDecode::kOnFirstUse);
  if (!tex) return nullptr;  // LoadPicture has logged why
  std::string base = json_file.substr(slash == std::string::npos ? 0 : slash + 1);
  if (std::size_t dot = base.find('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  auto atlas = std::make_shared<UIAtlas>(base, tex);
  for (const auto& [name, r] : j["sprites"].items()) {
    // Types are checked before get<float>(), which throws on a value that is not a number.
    bool ok = r.is_array() && r.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i) ok = r[i].is_number();
    if (!ok) {
      Log::Error("atlas: " + QuotePath(json_file) + ": sprite " + Quote(name) +
                 " needs [x, y, width, height]");
      return nullptr;
    }
    // One refused rectangle fails the whole load; AddSprite has already logged it.
    if (!atlas->AddSprite(
            name, Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>())))
      return nullptr;
  }
  return atlas;
}

}  // namespace engine
