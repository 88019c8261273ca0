// kfview: plays an animation asset in a window, or renders one of its frames to a PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kfview/kfview_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string message;
  int code = RunKfView(args, &message);
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}
