// The scripted game's "dump": one JSON line of the game's state, one function per section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HeadlessHost;
namespace engine {
class RecordingNativeHost;
}

// The whole line. log_lines are the log lines written since the previous dump; the host's
// recorded calls since then are taken from it.
std::string DumpState(HeadlessHost& host, const std::vector<std::string>& log_lines);
// The same for any host: frame and ticks as that host counts them, and the calls recorded by
// its host activity since the previous dump.
std::string DumpState(std::int64_t frame, std::int64_t ticks, engine::RecordingNativeHost& native,
                      const std::vector<std::string>& log_lines);
