// kfview: plays an animation asset in a window, or renders one of its frames to a PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kfview/kfview_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string message;
  int code = RunKfView(args, &message);
  // The help goes to standard output; every other message is an error.
  if (code == 0 && !message.empty()) {
    std::fputs(message.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}
