// The OpenGL 3.3 core functions the renderer uses, loaded at run time through the host's
// GetProcAddress (SDL_GL_GetProcAddress on the desktop and offscreen hosts). Called as
// gl::Clear(...), so nothing here clashes with a system GL header.
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace engine::gl {

// The one list of GL entry points, as an X-macro: each row pairs a function pointer type from
// glcorearb.h with the function's name less its gl prefix, and whoever expands the list passes in
// a macro that says what to make of a row. To use another GL function, add a row here; its
// declaration below follows from that. Each row but the last ends in a backslash, and a // comment
// between rows would break the list, since lines are joined before comments are removed. The PFN
// types also carry the platform's calling convention, which a hand-written pointer type could
// miss.
#define NIMBET_GL_FUNCTIONS(X)                                   \
  X(PFNGLGETSTRINGPROC, GetString)                               \
  X(PFNGLGETERRORPROC, GetError)                                 \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
  X(PFNGLVIEWPORTPROC, Viewport)                                 \
  X(PFNGLSCISSORPROC, Scissor)                                   \
  X(PFNGLENABLEPROC, Enable)                                     \
  X(PFNGLDISABLEPROC, Disable)                                   \
  X(PFNGLCLEARCOLORPROC, ClearColor)                             \
  X(PFNGLCLEARPROC, Clear)                                       \
  X(PFNGLCOLORMASKPROC, ColorMask)                               \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)       \
  X(PFNGLCREATESHADERPROC, CreateShader)                         \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
  X(PFNGLDELETESHADERPROC, DeleteShader)                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
  X(PFNGLATTACHSHADERPROC, AttachShader)                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
  X(PFNGLBUFFERDATAPROC, BufferData)                             \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                     \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
  X(PFNGLGENTEXTURESPROC, GenTextures)                           \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                             \
  X(PFNGLREADPIXELSPROC, ReadPixels)                             \
  X(PFNGLFINISHPROC, Finish)                                     \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                   \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)

// Turns a row into the declaration of a pointer variable: X(PFNGLCLEARPROC, Clear) becomes "extern
// PFNGLCLEARPROC Clear;", and gl::Clear(mask) calls through that pointer. With extern this
// reserves no storage: all files that include the header refer to the same variables, which one
// source file has to define.
#define NIMBET_GL_DECLARE(type, name) extern type name;
// Expanded inside engine::gl, which is what keeps names as common as Clear, Enable or Finish apart
// from others. The pointers are shared by the whole process, not held per renderer, and none may
// be called until Load has succeeded.
NIMBET_GL_FUNCTIONS(NIMBET_GL_DECLARE)
#undef NIMBET_GL_DECLARE

using GetProcAddressFn = void* (*)(const char* name);

// Loads every function through get_proc. False, with *missing naming the first function that
// could not be found, when the context lacks one.
bool Load(GetProcAddressFn get_proc, std::string* missing);
// Asked by destructors that may run without a usable GL: those of GlProgramSet, GlMesh and
// GlTexture skip their gl::Delete calls when this is false. It takes no context, so it cannot tell
// whether an object's own context still exists; meshes and textures test their context token for
// that as well.
bool loaded();

}  // namespace engine::gl
