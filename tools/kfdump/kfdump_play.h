// The --play mode of kfdump: a sprite playing the asset, one JSON line per step (the playback
// format of kfdump). Built when kfdump_play.cpp exists in this folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "anim/io/kfa_reader.h"

// As on the headless host: registers the shaders as names without programs, and gives the
// read options under which every image read gets its material table, so that parts have
// materials as they do in the game. Read the asset to play with them.
KfaReadOptions PrepareKfdumpPlay();

// options are the arguments after "--play". Writes the lines to stdout and returns the exit
// code: 0, or 2 with a message on stderr for a bad option.
int RunKfdumpPlay(const std::shared_ptr<KfAnimation>& anim,
                  const std::vector<std::string>& options);
