// The renderer's shader programs. One GLSL source, compiled with defines into:
//   the 50 animation shaders "Kf/<c>Color<a>Alpha" and "Kf/<c>Color<a>AlphaMulMatCol"
//   (c, a each one of Non, Mix, Mul, Add, Sub), and
//   "UI/Default" and "Text/Default": texture x vertex colour x material colour, alpha blended.
//
// Colour blend (vertex colour c, its alpha the blend rate; texture t):
//   Non: rgb = t.rgb * c.rgb, a = t.a * c.a
//   Mix: rgb = mix(t.rgb, c.rgb, c.a)        Mul: rgb = mix(t.rgb, t.rgb * c.rgb, c.a)
//   Add: rgb = t.rgb + c.rgb * c.a           Sub: rgb = t.rgb - c.rgb * c.a
//   with a blend (not Non) the opacity is t.a * the second uv set's y.
// A coverage texture (one channel) is sampled as white with that alpha.
// MulMatCol multiplies rgb and alpha by the material colour. The animation shaders multiply
// rgb by the scene's ambient light; every program multiplies it by the renderer's tint.
// Alpha blend (how the result meets the frame):
//   Non, Mix: ordinary alpha blending; Mul: multiply (dst * lerp(1, rgb, a));
//   Add: dst + rgb * a; Sub: dst - rgb * a (reverse subtract).
#pragma once

#include <GL/glcorearb.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader;

enum class GlBlendOp { Non = 0, Mix = 1, Mul = 2, Add = 3, Sub = 4 };

struct GlProgramVariant {
  int colorOp = 0;  // 0..4: Non, Mix, Mul, Add, Sub
  int alphaOp = 1;  // 0..4: Non, Mix, Mul, Add, Sub
  bool materialColor = false;
  bool ambient = false;
};

struct GlProgram {
  std::string name;
  GlProgramVariant variant;
  GLuint id = 0;
  GLint mvp = -1;
  GLint texture = -1;
  GLint materialColor = -1;
  GLint ambient = -1;
  GLint tint = -1;
  GLint coverage = -1;
};

// The name of an animation shader: "Kf/" + colour op + "Color" + alpha op + "Alpha" [+
// "MulMatCol"].
std::string KfShaderName(int colorOp, int alphaOp, bool materialColor);
// The GLSL source of one stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) for a variant.
std::string GlShaderSource(GLenum stage, const GlProgramVariant& variant);

// Every program, compiled and linked in the current context, and registered as engine shaders
// by name (replacing any shader of the same name).
class GlProgramSet {
 public:
  GlProgramSet() = default;
  ~GlProgramSet();
  GlProgramSet(const GlProgramSet&) = delete;
  GlProgramSet& operator=(const GlProgramSet&) = delete;

  // False, with *error saying which program failed and why, when one does not build.
  bool Build(std::string* error);
  // Registers one engine Shader per program under its name.
  void RegisterShaders();

  // The program a shader draws with: its own when it is one of these by name, else absent.
  const GlProgram* Find(const Shader* shader) const;
  const GlProgram* Find(std::string_view name) const;
  // Texture x vertex colour x material colour, alpha blended: for materials without one of
  // these shaders.
  const GlProgram& fallback() const { return *fallback_; }
  std::size_t size() const { return programs_.size(); }

 private:
  bool Compile(GlProgram& p, std::string* error);
  std::vector<std::unique_ptr<GlProgram>> programs_;
  std::map<std::string, GlProgram*, std::less<>> by_name_;
  const GlProgram* fallback_ = nullptr;
};

}  // namespace engine
