/*
 * Builds the renderer's GLSL programs from one vertex and one fragment source and finds them again
 * by name. For each variant Build asks for, GlShaderSource puts the matching defines before the
 * text, and Compile compiles, links and looks up the uniforms. RegisterShaders then publishes a
 * Shader under each program's name, so that a material's shader leads back through Find to its
 * program. Build has to succeed before fallback() is used, and the GL context must be current for
 * building and for destruction.
 */
#include "engine/render/gl/gl_programs.h"

#include "engine/render/gl/gl_api.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

// Indexed by colorOp and alphaOp alike; the order has to match GlBlendOp and the COLOR_OP and
// ALPHA_OP tests in the fragment source.
constexpr const char* kOpNames[5] = {"Non", "Mix", "Mul", "Add", "Sub"};

// Has no #version line, as that must come first in the text and GlShaderSource picks it per
// platform. The locations must match the renderer's Attribute values.
constexpr const char* kVertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_uv2;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_uv2 = a_uv2;
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// With ALPHA_OP 2 the colour fades to white as alpha falls, because that blend multiplies the
// frame by the output: rgb 0.5 at a = 0.5 gives 0.75, and a = 0 gives 1, which leaves the frame as
// it was.
constexpr const char* kFragmentSource = R"(
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_materialColor;
uniform vec4 u_ambient;
uniform vec4 u_tint;
uniform int u_coverage;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  // A coverage texture holds one channel: the alpha of a white picture.
  if (u_coverage != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = v_color;
  vec3 rgb;
  float a;
#if COLOR_OP == 0
  rgb = t.rgb * c.rgb;
  a = t.a * c.a;
#else
#if COLOR_OP == 1
  rgb = mix(t.rgb, c.rgb, c.a);
#elif COLOR_OP == 2
  rgb = mix(t.rgb, t.rgb * c.rgb, c.a);
#elif COLOR_OP == 3
  rgb = t.rgb + c.rgb * c.a;
#else
  rgb = t.rgb - c.rgb * c.a;
#endif
  a = t.a * v_uv2.y;
#endif
#if MATERIAL_COLOR
  rgb *= u_materialColor.rgb;
  a *= u_materialColor.a;
#endif
#if AMBIENT
  rgb *= u_ambient.rgb;
#endif
  rgb *= u_tint.rgb;
  rgb = clamp(rgb, 0.0, 1.0);
  a = clamp(a, 0.0, 1.0);
#if ALPHA_OP == 2
  o_color = vec4(mix(vec3(1.0), rgb, a), a);
#else
  o_color = vec4(rgb, a);
#endif
}
)";

// Returns 0 with *error set on failure, the shader object already deleted; a log longer than 1023
// characters is cut.
GLuint CompileStage(GLenum stage, const std::string& src, std::string* error) {
  GLuint s = gl::CreateShader(stage);
  const char* text = src.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// KfShaderName(1, 3, true) gives "Kf/MixColorAddAlphaMulMatCol". Both ops must be 0 to 4, since
// they index kOpNames unchecked.
std::string KfShaderName(int colorOp, int alphaOp, bool materialColor) {
  std::string name = "Kf/";
  name += kOpNames[colorOp];
  name += "Color";
  name += kOpNames[alphaOp];
  name += "Alpha";
  if (materialColor) name += "MulMatCol";
  return name;
}

std::string GlShaderSource(GLenum stage, const GlProgramVariant& variant) {
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 (WebGL 2) reads the same shaders once told the float precision.
  std::string s = "#version 300 es\nprecision highp float;\n";
#else
  std::string s = "#version 330 core\n";
#endif
  if (stage == GL_FRAGMENT_SHADER) {
    s += "#define COLOR_OP " + std::to_string(variant.colorOp) + "\n";
    s += "#define ALPHA_OP " + std::to_string(variant.alphaOp) + "\n";
    s += "#define MATERIAL_COLOR " + std::string(variant.materialColor ? "1" : "0") + "\n";
    s += "#define AMBIENT " + std::string(variant.ambient ? "1" : "0") + "\n";
    s += kFragmentSource;
  } else {
    s += kVertexSource;
  }
  return s;
}

GlProgramSet::~GlProgramSet() {
  if (!gl::loaded()) return;
  for (auto& p : programs_)
    if (p->id) gl::DeleteProgram(p->id);
}

bool GlProgramSet::Compile(GlProgram& p, std::string* error) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, GlShaderSource(GL_VERTEX_SHADER, p.variant), error);
  if (!vs) return false;
  GLuint fs =
      CompileStage(GL_FRAGMENT_SHADER, GlShaderSource(GL_FRAGMENT_SHADER, p.variant), error);
  if (!fs) {
    gl::DeleteShader(vs);
    return false;
  }
  p.id = gl::CreateProgram();
  gl::AttachShader(p.id, vs);
  gl::AttachShader(p.id, fs);
  gl::LinkProgram(p.id);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
    *error = std::string("link: ") + log;
    return false;
  }
  // A uniform the variant's defines leave out gets location -1, which glUniform calls ignore, so
  // the renderer can set them all for any program.
  p.mvp = gl::GetUniformLocation(p.id, "u_mvp");
  p.texture = gl::GetUniformLocation(p.id, "u_texture");
  p.materialColor = gl::GetUniformLocation(p.id, "u_materialColor");
  p.ambient = gl::GetUniformLocation(p.id, "u_ambient");
  p.tint = gl::GetUniformLocation(p.id, "u_tint");
  p.coverage = gl::GetUniformLocation(p.id, "u_coverage");
  return true;
}

bool GlProgramSet::Build(std::string* error) {
  auto add = [&](std::string name, GlProgramVariant variant) {
    auto p = std::make_unique<GlProgram>();
    p->name = std::move(name);
    p->variant = variant;
    if (!Compile(*p, error)) {
      *error = p->name + ": " + *error;
      // Kept even though it failed: a program that did not link still has an id, which the
      // destructor deletes.
      programs_.push_back(std::move(p));
      return false;
    }
    // The map points at the object the unique_ptr owns, which stays put when programs_ grows.
    by_name_[p->name] = p.get();
    programs_.push_back(std::move(p));
    return true;
  };
  for (int c = 0; c < 5; ++c)
    for (int a = 0; a < 5; ++a)
      for (int m = 0; m < 2; ++m)
        if (!add(KfShaderName(c, a, m == 1), {c, a, m == 1, true})) return false;
  if (!add("UI/Default", {0, 1, true, false})) return false;
  if (!add("Text/Default", {0, 1, true, false})) return false;
  fallback_ = by_name_.at("UI/Default");
  return true;
}

void GlProgramSet::RegisterShaders() {
  for (auto& p : programs_) {
    if (!p->id) continue;
    auto s = std::make_shared<Shader>(p->name);
    s->backendId = static_cast<int>(p->id);
    Shader::Register(std::move(s));
  }
}

const GlProgram* GlProgramSet::Find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const GlProgram* GlProgramSet::Find(const Shader* shader) const {
  return shader ? Find(shader->name()) : nullptr;
}

}  // namespace engine
