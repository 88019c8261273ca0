/*
 * Draws one atlas sprite as a tinted quad and keeps its mesh between draws. drawMesh calls
 * Rebuild, which compares the current fields and resolved size with those of the last build and
 * rewrites the quad when they differ. Size, box and mesh all find the sprite through Sprite(),
 * which caches its last lookup.
 */
#include "engine/ui/ui_sprite.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"

namespace engine {

UISprite::UISprite() : mesh_("ui sprite") {}

const UIAtlasSprite* UISprite::Sprite() const {
  const UIAtlas* a = atlas.get();
  if (!a) return nullptr;
  // Keyed by stamp rather than address, so adding or replacing a sprite also forces a new lookup.
  // A failed lookup is cached as nullptr in the same way.
  if (lookup_stamp_ != a->stamp() || lookup_name_ != spriteName) {
    lookup_sprite_ = a->GetSprite(spriteName);
    lookup_stamp_ = a->stamp();
    lookup_name_ = spriteName;
  }
  return lookup_sprite_;
}

bool UISprite::hasSprite() const {
  return Sprite() != nullptr;
}

Vector2 UISprite::size() const {
  const UIAtlasSprite* s = Sprite();
  // Each side falls back on its own: width 50 and height 0 on a 20x30 sprite give 50x30.
  return {width > 0 ? width : (s ? s->pixels.width : 0),
          height > 0 ? height : (s ? s->pixels.height : 0)};
}

Rect UISprite::localRect() const {
  Vector2 sz = size();
  return Rect(-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y);
}

const Mesh* UISprite::drawMesh() const {
  Rebuild();
  return &mesh_;
}

void UISprite::Rebuild() const {
  Vector2 sz = size();
  if (built_ && built_atlas_ == atlas.get() && built_name_ == spriteName && built_color_ == color &&
      built_size_ == sz && built_pivot_ == pivot)
    return;
  built_ = true;
  built_atlas_ = atlas.get();
  built_name_ = spriteName;
  built_color_ = color;
  built_size_ = sz;
  built_pivot_ = pivot;

  const UIAtlasSprite* s = Sprite();
  if (!s) {
    mesh_.Clear();
    // Warns once until a different missing name is warned about; a colour change alone does not
    // repeat it.
    if (atlas && !spriteName.empty() && warned_name_ != spriteName) {
      Log::Warning("ui: atlas " + atlas->name() + " has no sprite " + Quote(spriteName) + " (" +
                   gameObject().name() + ")");
      warned_name_ = spriteName;
    }
    return;
  }
  const_cast<UISprite*>(this)->SetSharedMaterial(atlas->material());
  Rect r = localRect();
  Vector3 v[4] = {{r.xMin(), r.yMax(), 0},
                  {r.xMax(), r.yMax(), 0},
                  {r.xMax(), r.yMin(), 0},
                  {r.xMin(), r.yMin(), 0}};
  const Rect& uv = s->uv;
  // Same corner order as v, clockwise from top-left; a mismatch would turn or mirror the picture.
  Vector2 t[4] = {{uv.xMin(), uv.yMax()},
                  {uv.xMax(), uv.yMax()},
                  {uv.xMax(), uv.yMin()},
                  {uv.xMin(), uv.yMin()}};
  Color c[4] = {color, color, color, color};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (mesh_.vertexCount() != 4) mesh_.Clear();
  mesh_.SetVertices(v);
  mesh_.SetUV(t);
  mesh_.SetColors(c);
  // Every quad uses the same indices, so they are written only when the mesh does not already hold
  // six.
  if (mesh_.subMeshCount() != 1 || mesh_.GetTriangles(0).size() != 6) {
    mesh_.SetSubMeshCount(1);
    mesh_.SetTriangles(kQuad, 0);
  }
}

}  // namespace engine
