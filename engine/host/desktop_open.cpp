#include "engine/host/desktop_open.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace engine {

// In a page, a new tab that cannot reach back into the game's; elsewhere (node) nothing opens.
bool OpenWithDesktopHandler(const std::string& target) {
  // clang-format off
  return EM_ASM_INT({
    if (typeof window === 'undefined' || typeof window.open !== 'function') return 0;
    window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
    return 1;
  }, target.c_str()) != 0;
  // clang-format on
}

}  // namespace engine
#else
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace engine {
namespace {

// Handlers started and not yet reaped: xdg-open hands off and exits soon.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapChildren() {
  std::erase_if(Children(), [](pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace

bool OpenWithDesktopHandler(const std::string& target) {
  ReapChildren();
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  Children().push_back(pid);
  return true;
}

}  // namespace engine
#endif
