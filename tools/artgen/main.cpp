// artgen: see artgen_app.h.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/artgen_app.h"

int main(int argc, char** argv) {
  // argv[0] is the program name and is dropped, so RunArtgen sees the arguments alone.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string message;
  int code = artgen::RunArtgen(args, &message);
  // back() needs a non-empty string, hence this test.
  if (!message.empty())
    std::fputs((message + (message.back() == '\n' ? "" : "\n")).c_str(),
               code == 0 ? stdout : stderr);
  return code;
}
