// kfimport IN.kfanim.json OUT.kfa: builds an animation asset from its authoring file.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "tools/kfimport/kf_import.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kfimport IN.kfanim.json OUT.kfa\n");
    return 2;
  }
  std::string message;
  int code = RunKfImport(argv[1], argv[2], &message);
  if (code != 0) std::fprintf(stderr, "kfimport: %s\n", message.c_str());
  return code;
}
