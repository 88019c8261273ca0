// kfdump ASSET.kfa [--play [options]]: prints an asset, or a sprite playing it, as JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "anim/io/kfa_reader.h"
#include "engine/core/log.h"
#include "tools/kfdump/kf_dump.h"
#if KFDUMP_HAS_PLAY
#include "tools/kfdump/kfdump_play.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: kfdump ASSET.kfa [--play [options]]\n");
    return 2;
  }
  const bool play = args.size() > 1 && args[1] == "--play";
  if (args.size() > 1 && !play) {
    std::fprintf(stderr, "kfdump: unknown argument %s\n", args[1].c_str());
    return 2;
  }
  // ReadKfaFile logs one line naming the file and the byte offset of a fault.
  std::shared_ptr<KfAnimation> anim = ReadKfaFile(args[0]);
  if (!anim) return 1;
  if (play) {
#if KFDUMP_HAS_PLAY
    return RunKfdumpPlay(anim, std::vector<std::string>(args.begin() + 2, args.end()));
#else
    std::fprintf(stderr, "kfdump: --play is not part of this build\n");
    return 2;
#endif
  }
  std::string text = KfDumpAsset(*anim);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
