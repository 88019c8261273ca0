// The social-share plug-in: opens the system's share chooser with a message and an image.
// On the desktop a share is a pair of files in <data folder>/outbox/: <ticks>.txt with the
// message and <ticks>.png, a copy of the image as it is at that moment (none when there is
// no image), named by the wall-clock ticks of the share. Nothing is opened over the game: a
// plain log line says where the pair went.
#pragma once

#include <string>
#include <vector>

#include "engine/core/context.h"

namespace engine {

class SocialShare {
 public:
  struct Record {
    std::string text_file;   // the message file written
    std::string image_file;  // the image copy, or "" when there was no image
  };

  // Shares text with the image at image_path (which may be missing). The pair is made new in
  // the outbox, which must be a real folder (not a link); nothing already there is written
  // over or through. False (one logged line) when the outbox or the message file cannot be
  // written; a message file that could not be written whole is removed.
  static bool Share(const std::string& text, const std::string& image_path);
  // The outbox folder: persistentDataPath + "/outbox".
  static std::string OutboxPath();
  // Shares made so far in this process, in order.
  static const std::vector<Record>& shares() { return state().shares; }
  static void Reset() { state() = State{}; }

 private:
  struct State {
    std::vector<Record> shares;
  };
  static State& state() { return Context::Current().Slot<State>(); }
};

}  // namespace engine
