// The scripted game's "dump": one JSON line of the game's state, one function per section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RecordingNativeHost;
}

// The whole line: frame and ticks as the frame driver counts them, the calls recorded by the
// host activity since the previous dump (taken from it), and log_lines, the log lines written
// since then.
std::string DumpState(std::int64_t frame, std::int64_t ticks, engine::RecordingNativeHost& native,
                      const std::vector<std::string>& log_lines);
