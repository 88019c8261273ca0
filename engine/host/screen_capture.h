// Screen capture to a PNG file in the persistent data folder. A request made during a frame
// is written by the host at the end of that frame, after rendering, from the frame's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/context.h"

namespace engine {

class ScreenCapture {
 public:
  // Queues a capture to persistentDataPath/file_name. Only a plain file name is taken
  // ("screenshot.png"); a name with a folder separator or "..", or an empty one, is refused
  // with an error line. False when refused.
  static bool CaptureScreenshot(const std::string& file_name);
  // file_name when nothing in the data folder has that name and no pending capture waits for
  // it, else the first such of stem_1.ext, stem_2.ext, ... ("638.png" gives "638_1.png").
  static std::string FreeFileName(const std::string& file_name);

  // Host side.
  static bool HasPending() { return !pending().empty(); }
  // Full paths waiting to be written, in request order.
  static const std::vector<std::string>& Pending() { return pending(); }
  // Writes every pending capture from the frame's pixels (RGBA, row 0 at the top) and clears
  // the queue. Each file appears whole (written beside and renamed); only a regular file is
  // replaced. Returns how many were written; failures are logged.
  static int WritePending(int width, int height, const std::vector<std::uint8_t>& rgba);
  // Drops pending captures with one warning (a host that cannot draw).
  static void DropPending(const std::string& why);
  static void Reset() { pending().clear(); }

 private:
  struct State {
    std::vector<std::string> pending;
  };
  static std::vector<std::string>& pending() { return Context::Current().Slot<State>().pending; }
};

}  // namespace engine
