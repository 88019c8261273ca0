// An atlas sprite widget: a quad showing one named sprite of an atlas, tinted by a colour
// (alpha included). Sizes are in the UI root's virtual pixels; 0 takes the sprite's own.
// The widget is its own renderer; the mesh is rebuilt when drawn after a change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_atlas.h"

namespace engine {

class UISprite : public Renderer {
 public:
  UISprite();

  std::shared_ptr<UIAtlas> atlas;
  std::string spriteName;
  Color color{1, 1, 1, 1};
  // Virtual pixels; 0 means the sprite's size on the atlas.
  float width = 0;
  float height = 0;
  // Where the object's origin sits on the quad: (0, 0) bottom-left, (0.5, 0.5) centre.
  Vector2 pivot{0.5f, 0.5f};

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // The size drawn: width/height, or the sprite's own where they are 0.
  Vector2 size() const;
  // True when the atlas has the sprite.
  bool hasSprite() const;
  // Local box of the quad.
  Rect localRect() const;

  const Mesh* drawMesh() const override;

 private:
  void Rebuild() const;
  // The atlas's sprite of spriteName, looked up again only when the name or the atlas changed.
  const UIAtlasSprite* Sprite() const;
  mutable uint64_t lookup_stamp_ = 0;  // no atlas has stamp 0
  mutable std::string lookup_name_;
  mutable const UIAtlasSprite* lookup_sprite_ = nullptr;
  mutable Mesh mesh_;
  mutable const UIAtlas* built_atlas_ = nullptr;
  mutable std::string built_name_;
  mutable Color built_color_;
  mutable Vector2 built_size_;
  mutable Vector2 built_pivot_;
  mutable bool built_ = false;
  mutable std::string warned_name_;
};

}  // namespace engine
