// The social-share plug-in: opens the system's share chooser with a message and an image.
// On the desktop a share is a pair of files in <data folder>/outbox/: <ticks>.txt with the
// message and <ticks>.png, a copy of the image as it is at that moment (none when there is
// no image), named by the wall-clock ticks of the share. When launching is on, the copy is
// then opened with the desktop's handler (xdg-open, started directly, never through a shell).
#pragma once

#include <string>
#include <vector>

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
  // Whether a share opens its image with the desktop's handler (the desktop host turns it on).
  static void SetLaunch(bool launch) { state().launch = launch; }
  // Shares made so far in this process, in order.
  static const std::vector<Record>& shares() { return state().shares; }
  static void Reset() { state() = State{}; }

 private:
  struct State {
    bool launch = false;
    std::vector<Record> shares;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
