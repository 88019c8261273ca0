// The scripted game's "dump": one JSON line of the game's state, one function per section.
#pragma once

#include <string>
#include <vector>

class HeadlessHost;

// The whole line. log_lines are the log lines written since the previous dump; the host's
// recorded calls since then are taken from it.
std::string DumpState(HeadlessHost& host, const std::vector<std::string>& log_lines);
