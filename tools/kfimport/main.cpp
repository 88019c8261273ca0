// kfimport IN.kfanim.json OUT.kfa: builds an animation asset from its authoring file.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "tools/kfimport/kf_import.h"

namespace {

const char kHelp[] =
    "usage: kfimport IN.kfanim.json OUT.kfa\n"
    "Builds the animation asset OUT.kfa from the authoring file IN.kfanim.json and the PNG\n"
    "images it names (paths relative to it). A file that breaks the format's rules is refused\n"
    "with one line naming the file, the part and the tag, and nothing is written.\n"
    "  -h, --help  print this help and exit\n"
    "Exit codes: 0 written, 1 refused or not written, 2 bad arguments.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Looked for among all the arguments before they are counted, so --help works alone or beside
    // the two paths.
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::fputs(kHelp, stdout);
      // Output is buffered, so a failed write, such as to a full disk, may show only at the flush;
      // the exit code is then 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  // argc counts the program name too, so 3 means exactly two paths.
  if (argc != 3) {
    std::fprintf(stderr, "usage: kfimport IN.kfanim.json OUT.kfa (kfimport --help for more)\n");
    return 2;
  }
  std::string message;
  int code = RunKfImport(argv[1], argv[2], &message);
  if (code != 0) std::fprintf(stderr, "kfimport: %s\n", message.c_str());
  return code;
}
