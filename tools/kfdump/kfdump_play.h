// The --play mode of kfdump: a sprite playing the asset, one JSON line per step (the playback
// format of kfdump). Built when kfdump_play.cpp exists in this folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

class KfAnimation;

// options are the arguments after "--play". Writes the lines to stdout and returns the exit
// code: 0, or 2 with a message on stderr for a bad option.
int RunKfdumpPlay(const std::shared_ptr<KfAnimation>& anim,
                  const std::vector<std::string>& options);
