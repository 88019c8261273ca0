#include "engine/host/desktop_open.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace engine {

// In a page: a link opens in a new tab that cannot reach back into the game's; a file of the
// data folder goes to the browser's share sheet where it takes files (with the text of a
// .txt file beside it), else it downloads and that text is copied. Elsewhere (node) nothing
// opens.
bool OpenWithDesktopHandler(const std::string& target) {
  // clang-format off
  // (Double quotes only, no backslashes and every comma within parentheses: the script passes
  // through the C++ preprocessor.)
  return EM_ASM_INT({
    if (typeof window === "undefined" || typeof document === "undefined") return 0;
    var target = UTF8ToString($0);
    var lower = target.toLowerCase();
    if (lower.startsWith("https:") || lower.startsWith("http:") || lower.startsWith("market:")) {
      window.open(target, "_blank", "noopener,noreferrer");
      return 1;
    }
    var bytes;
    try { bytes = FS.readFile(target); } catch (e) { return 0; }
    var name = target.substring(target.lastIndexOf("/") + 1);
    var type = lower.endsWith(".png") ? "image/png" : "application/octet-stream";
    var dot = target.lastIndexOf(".");
    var text = "";
    if (dot > target.lastIndexOf("/")) {
      try { text = FS.readFile(target.substring(0, dot) + ".txt", { encoding: "utf8" }); } catch (e) {}
    }
    var file = new File([bytes], name, { type: type });
    var download = function () {
      var url = URL.createObjectURL(file);
      var a = document.createElement("a");
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      if (text && navigator.clipboard) navigator.clipboard.writeText(text).catch(function () {});
    };
    var data = (text ? ({ files: [file], text: text }) : ({ files: [file] }));
    if (navigator.canShare && navigator.share && navigator.canShare(data)) {
      navigator.share(data).catch(function (e) { if (e.name !== "AbortError") download(); });
    } else {
      download();
    }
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
