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

namespace {

// The order given for the play options has to match ApplyOptions, and the 1/60 default matches
// PlayOptions.
const char kHelp[] =
    "usage: kfdump ASSET.kfa              print the asset as JSON\n"
    "       kfdump ASSET.kfa --play [OPTIONS]\n"
    "                                     play it on a headless sprite, one JSON line per step\n"
    "Play options (applied in this order: --start, --end, --dir, --count, --speed, --hflip,\n"
    "--vflip, --frame):\n"
    "  --dt SECONDS    frame time of a step (default 1/60)\n"
    "  --steps N       steps to run (default the steps of one pass of the play range)\n"
    "  --start F       first frame of the play range\n"
    "  --end F         last frame of the play range\n"
    "  --dir D         Forward, Reverse, RoundTrip or ReverseRoundTrip (resets the play)\n"
    "  --count N       plays before stopping (0 loops forever)\n"
    "  --speed X       frame-rate multiplier (negative plays backwards)\n"
    "  --hflip         mirror horizontally\n"
    "  --vflip         mirror vertically\n"
    "  --frame F       frame to start from\n"
    "  -h, --help      print this help and exit\n"
    "Exit codes: 0 printed, 1 the asset cannot be read, 2 bad arguments.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for in every position before anything else is checked, so it wins even over bad
  // arguments and exits with 0.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  // The asset comes first. A leading dash is taken for a misplaced option, so a file with such a
  // name has to be given as "./-name.kfa".
  if (args.empty() || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: kfdump ASSET.kfa [--play [options]] (kfdump --help for more)\n");
    return 2;
  }
  const bool play = args.size() > 1 && args[1] == "--play";
  if (args.size() > 1 && !play) {
    std::fprintf(stderr, "kfdump: unknown argument %s\n", args[1].c_str());
    return 2;
  }
  KfaReadOptions options;
#if KFDUMP_HAS_PLAY
  // This has to happen before the read, since the returned options make the reader bind the
  // images.
  if (play) options = PrepareKfdumpPlay();
#endif
  // ReadKfaFile logs one line naming the file and the byte offset of a fault.
  std::shared_ptr<KfAnimation> anim = ReadKfaFile(args[0], options);
  if (!anim) return 1;
  if (play) {
#if KFDUMP_HAS_PLAY
    // Skips the asset and "--play"; play is true only with at least two arguments, so begin() + 2
    // is within the vector.
    return RunKfdumpPlay(anim, std::vector<std::string>(args.begin() + 2, args.end()));
#else
    // The asset has been read by now, so an unreadable one gives 1 before this message can give 2.
    std::fprintf(stderr, "kfdump: --play is not part of this build\n");
    return 2;
#endif
  }
  std::string text = KfDumpAsset(*anim);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
