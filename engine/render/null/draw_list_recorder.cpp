/*
 * Describes a frame as text instead of drawing it: a line per camera, a line per sub-mesh drawn
 * and, where the renderer's note asks for them, a line per quad. Render builds the render list,
 * walks its passes and their items, and projects the vertices into screen boxes. Measured values
 * go through Number, which hides small float differences, so two frames that look the same tend to
 * give the same text.
 */
#include "engine/render/null/draw_list_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gui.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The share of the last place that a value may be off a rounding boundary and still round
// up: well above the error of float arithmetic on screen positions, well below a tenth.
constexpr double kNudge = 0.01;

const char* ClearName(CameraClearFlags flags) {
  switch (flags) {
    case CameraClearFlags::Skybox:
      return "skybox";
    case CameraClearFlags::SolidColor:
      return "colour";
    case CameraClearFlags::Depth:
      return "depth";
    case CameraClearFlags::Nothing:
      return "nothing";
  }
  // Reached only by a value that matches none of the cases above.
  return "?";
}

// "Book/page/b_back": the object's path from its root.
std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// Quoted, with quotes, backslashes and line breaks escaped: one draw call stays on one line.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A texture named after a file ("font:/usr/share/fonts/.../ipag.ttf") by the file's own
// name: the folder is the machine's.
std::string TextureName(const std::string& name) {
  const std::size_t colon = name.find(':'), slash = name.rfind('/');
  if (slash == std::string::npos) return name;
  // "font:/a/b.ttf" becomes "font:b.ttf": the prefix up to the colon stays and the folders go. A
  // colon after the last slash is part of the file's name, so "a/b:c" gives "b:c".
  return (colon != std::string::npos && colon < slash ? name.substr(0, colon + 1) : "") +
         name.substr(slash + 1);
}

std::string ColorText(const Color& c) {
  return DrawListRecorder::Number(c.r, 2) + "," + DrawListRecorder::Number(c.g, 2) + "," +
         DrawListRecorder::Number(c.b, 2) + "," + DrawListRecorder::Number(c.a, 2);
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // False until the first Add, which sets all four edges; otherwise the initial zeros would
  // stretch the box to the origin.
  bool any = false;
  void Add(double x, double y) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
      return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // "x,y wxh", a tenth of a unit at most.
  std::string Text() const {
    return DrawListRecorder::Number(x0, 1) + "," + DrawListRecorder::Number(y0, 1) + " " +
           DrawListRecorder::Number(x1 - x0, 1) + "x" + DrawListRecorder::Number(y1 - y0, 1);
  }
  // Judged by the printed size, so it agrees with Text: a side of 0.04 prints as 0 and counts as
  // empty, while 0.05 prints as 0.1 and does not.
  bool Empty() const {
    return DrawListRecorder::Number(x1 - x0, 1) == "0" ||
           DrawListRecorder::Number(y1 - y0, 1) == "0";
  }
};

// The pixels of the pass where a local point of the renderer lands (origin bottom-left).
struct Projection {
  Matrix4x4 mvp;
  Rect rect;
  void Add(Box& box, const Vector3& local) const {
    const Vector3 ndc = mvp.MultiplyPoint(local);
    // Maps -1..1 onto the pass's rectangle: with x 100 and width 200, an ndc.x of 0 lands at 200.
    box.Add(rect.x + (static_cast<double>(ndc.x) + 1) / 2 * rect.width,
            rect.y + (static_cast<double>(ndc.y) + 1) / 2 * rect.height);
  }
};

// One quad's line: its screen box, the texture region it shows (texels, v up as the mesh
// has it) and its vertex colours when the mesh has them (one when they agree).
std::string QuadLine(const Mesh& mesh, const std::vector<int>& corners, const Projection& proj,
                     const Texture* texture) {
  Box screen;
  for (int v : corners) proj.Add(screen, mesh.vertices()[static_cast<std::size_t>(v)]);
  std::string line = "    quad " + screen.Text();
  if (!mesh.uv().empty()) {
    Box region;
    // Without a texture the scale is 1 and the region is printed in plain uv units. With a width
    // of 256, u from 0.5 to 0.75 gives x 128 and width 64.
    const double w = texture ? texture->width : 1, h = texture ? texture->height : 1;
    for (int v : corners) {
      const Vector2& uv = mesh.uv()[static_cast<std::size_t>(v)];
      region.Add(uv.x * w, uv.y * h);
    }
    line += " region " + region.Text();
  }
  if (!mesh.colors().empty()) {
    std::vector<std::string> colours;
    for (int v : corners) {
      std::string c = ColorText(mesh.colors()[static_cast<std::size_t>(v)]);
      // Colours are compared as printed, so corners that differ only past the second decimal share
      // one entry; the rest keep the order in which the corners come.
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    line += " colour ";
    for (std::size_t i = 0; i < colours.size(); ++i) line += (i ? "|" : "") + colours[i];
  }
  return line + "\n";
}

}  // namespace

std::string DrawListRecorder::Number(double v, int decimals) {
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const auto units = static_cast<std::int64_t>(std::floor(v * scale + 0.5 + kNudge));
  std::string digits = std::to_string(std::llabs(units));
  if (decimals > 0) {
    // Leaves at least one digit before the point: 5 units at two decimals become "005", then
    // "0.05".
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    // The point also stops the loop that strips zeros: 100 at one decimal is "100.0", then "100.",
    // then "100", with its own zeros intact.
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  // The sign comes from the rounded units, so -0.04 at one decimal prints as "0" and not "-0".
  return (units < 0 ? "-" : "") + digits;
}

void DrawListRecorder::Render(World& world) {
  list_.Build(world);
  std::string out = "screen " + std::to_string(Device::screenWidth()) + "x" +
                    std::to_string(Device::screenHeight()) + " ambient " +
                    ColorText(RenderSettings::ambientLight()) + "\n";
  // Runs on across cameras, so a draw number is unique within the frame.
  int call = 0;
  for (const CameraPass& pass : list_.passes()) {
    const Camera& cam = *pass.camera;
    Box rect;
    rect.Add(pass.pixelRect.x, pass.pixelRect.y);
    rect.Add(pass.pixelRect.xMax(), pass.pixelRect.yMax());
    out += "camera " + Quoted(PathOf(cam.gameObject())) + " depth " + Number(cam.depth, 2) +
           " rect " + rect.Text() + " clear " + ClearName(cam.clearFlags);
    if (cam.clearFlags == CameraClearFlags::SolidColor ||
        cam.clearFlags == CameraClearFlags::Skybox)
      out += " " + ColorText(cam.backgroundColor);
    out += "\n";
    // The view applies first, then the projection; worked out once, as the pass's items share it.
    const Matrix4x4 view_proj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    for (const RenderItem& item : list_.items(pass)) {
      const Renderer& renderer = *item.renderer;
      const Mesh& mesh = *item.mesh;
      const auto& materials = renderer.sharedMaterials();
      const Note note = describe_ ? describe_(renderer) : Note{};
      const Projection proj{view_proj * renderer.transform().localToWorldMatrix(), pass.pixelRect};
      // A sub-mesh needs a material at its own index: 3 sub-meshes with 2 materials give 2 draws
      // at most.
      const int subs = std::min(mesh.subMeshCount(), static_cast<int>(materials.size()));
      for (int i = 0; i < subs; ++i) {
        const auto& tris = mesh.GetTriangles(i);
        const Material* mat = materials[static_cast<std::size_t>(i)].get();
        // Skipped before call is raised, so the printed numbers have no gaps.
        if (tris.empty() || !mat) continue;
        const Texture* texture = mat->mainTexture.get();
        out += "  draw " + std::to_string(++call) + " " + Quoted(PathOf(renderer.gameObject()));
        if (subs > 1) out += " sub " + std::to_string(i);
        out += " order " + std::to_string(renderer.sortingOrder) + " shader " +
               Quoted(mat->shader ? mat->shader->name() : "") + " texture ";
        out += texture ? Quoted(TextureName(texture->name)) + " " + std::to_string(texture->width) +
                             "x" + std::to_string(texture->height)
                       : "none";
        out += " colour " + ColorText(mat->color);
        // Compared exactly but printed rounded, so a red of 0.999 still shows a tint, written as
        // 1.
        if (renderer.tint.r != 1 || renderer.tint.g != 1 || renderer.tint.b != 1 ||
            renderer.tint.a != 1)
          out += " tint " + ColorText(renderer.tint);
        if (!note.label.empty()) out += " shows " + Quoted(note.label);
        // Two triangles a quad, as every sprite, part and glyph is built.
        std::string quads;
        Box all;
        int listed = 0, empty = 0;
        // Indices 0,1,2,0,2,3 reduce to the corners 0,1,2,3. An odd triangle at the end forms a
        // group of its own: 9 indices give groups of 6 and 3.
        for (std::size_t first = 0; first < tris.size(); first += 6) {
          std::vector<int> corners;
          for (std::size_t k = first; k < std::min(first + 6, tris.size()); ++k)
            if (std::find(corners.begin(), corners.end(), tris[k]) == corners.end())
              corners.push_back(tris[k]);
          Box screen;
          for (int v : corners) {
            proj.Add(screen, mesh.vertices()[static_cast<std::size_t>(v)]);
            // Taken before the empty test, so the box after "at" also covers quads that are only
            // counted as empty.
            proj.Add(all, mesh.vertices()[static_cast<std::size_t>(v)]);
          }
          // A part folded away to nothing draws nothing: counted, not listed.
          if (screen.Empty()) {
            ++empty;
            continue;
          }
          ++listed;
          if (note.list_quads) quads += QuadLine(mesh, corners, proj, texture);
        }
        out += " quads " + std::to_string(listed);
        if (empty > 0) out += " empty " + std::to_string(empty);
        // The quad lines are gathered apart because the draw line above them carries the counts,
        // which are known only after the loop.
        out += " at " + all.Text() + "\n" + quads;
      }
    }
  }
  out += "debug lines " + std::to_string(DebugDraw::lines().size()) + ", labels " +
         std::to_string(GUI::labels().size()) + "\n";
  text_ = std::move(out);
  DebugDraw::FrameRendered(Time::time());
  // Sets the label count to zero, so it has to follow the GUI::labels call above; the next labels
  // then fill the slots from the first one.
  GUI::BeginFrame();
}

}  // namespace engine
