/*
 * Defines one null function pointer per entry of the shared list and fills them through the host's
 * lookup. A flag turns true only when no entry is missing, so loading must succeed before the
 * first GL call.
 */
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

#define NIMBET_GL_DEFINE(type, name) type name = nullptr;
NIMBET_GL_FUNCTIONS(NIMBET_GL_DEFINE)
#undef NIMBET_GL_DEFINE

namespace {
bool g_loaded = false;
}

bool Load(GetProcAddressFn get_proc, std::string* missing) {
  // Cleared first, so a failed reload also reads as not loaded.
  g_loaded = false;
  if (!get_proc) {
    *missing = "GetProcAddress";
    return false;
  }
#define NIMBET_GL_LOAD(type, name)                     \
  name = reinterpret_cast<type>(get_proc("gl" #name)); \
  if (!name) {                                         \
    *missing = "gl" #name;                             \
    return false;                                      \
  }
  NIMBET_GL_FUNCTIONS(NIMBET_GL_LOAD)
#undef NIMBET_GL_LOAD
  g_loaded = true;
  return true;
}

bool loaded() {
  return g_loaded;
}

}  // namespace engine::gl
