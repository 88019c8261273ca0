// A UI atlas: one PNG and a JSON file of named rectangles on it, drawn with "UI/Default".
//
//   { "texture": "icons.png",                   (path relative to the JSON file)
//     "sprites": { "b_yes": [x, y, width, height], ... } }   (pixels, origin top-left)
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

struct UIAtlasSprite {
  Rect pixels;  // on the texture, origin top-left
  Rect uv;      // v up
};

class UIAtlas {
 public:
  UIAtlas(std::string name, std::shared_ptr<Texture> texture);

  // Reads the JSON and its PNG (or the PNG's packed file, see Texture::ReadPicture). Absent, with
  // one logged line naming the file and the fault, when either cannot be read or a rectangle is
  // malformed or off the texture. The pixels of a packed file are decoded when the atlas is first
  // drawn: call texture()->EnsurePixels() before reading them.
  static std::shared_ptr<UIAtlas> Load(const std::string& json_file);

  // Adds or replaces a sprite; false (logged) when the rectangle leaves the texture.
  bool AddSprite(const std::string& name, Rect pixels);
  // The sprite of that name, or nullptr.
  const UIAtlasSprite* GetSprite(const std::string& name) const;
  const std::map<std::string, UIAtlasSprite>& sprites() const { return sprites_; }
  // Differs between any two atlases and changes whenever a sprite is added or replaced: a
  // sprite looked up under the same stamp is still the one of its name.
  uint64_t stamp() const { return stamp_; }

  const std::string& name() const { return name_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The material every sprite widget of this atlas draws with (shared).
  const std::shared_ptr<Material>& material() const { return material_; }

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<Material> material_;
  std::map<std::string, UIAtlasSprite> sprites_;
  uint64_t stamp_;
};

}  // namespace engine
