// Records what the player does in the desktop window as a script of the scripted game: the
// frames between inputs, taps and holds at the game's screen pixels (origin bottom-left),
// the back and menu keys, and the moves of the wall clock. The game plays on the recorder's
// input, which is exactly the input the script gives when it is replayed headless: the
// pointer stays where it went down until it goes up, a press that comes in the frame of a
// release waits one frame, and a key waits for the end of a hold. So the recorded session
// and its replay (same seed and clock) are the same run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/input/input_state.h"
#include "engine/input/queued_input.h"
#include "engine/loop/frame_clock.h"

class InputRecorder : public engine::InputBackend, public engine::ClockRecorder {
 public:
  // source: the window's input, in the game's pixels. out: the script, written line by line
  // as commands end (flushed, so a session that crashes leaves its script behind).
  // screen_width x screen_height: the game's screen; a press outside it is not played.
  InputRecorder(engine::QueuedInput& source, std::ostream& out, int screen_width,
                int screen_height);

  // The comment header: how to replay the recording (dt: seconds per frame; the default
  // 1/60 is not written).
  void WriteHeader(std::uint64_t seed, std::int64_t clock_ticks, double dt, const std::string& lang,
                   const std::string& data_dir);
  // Takes the frame's input from the source and gives the game its script-shaped version.
  void Sample(const engine::InputFrame& previous, engine::InputFrame& next) override;
  // True between the frame a press goes down and the frame it goes up: the wall clock waits.
  bool holding() const override { return holding_; }
  // Records a move of the wall clock by seconds (either way), between frames; returns the
  // move as the replay will read it (rounded to the script's precision), to apply instead.
  double RecordClockMove(double seconds) override;
  // Writes a command that takes no frame of input (e.g. "dump") at this point.
  void WriteCommand(const std::string& line);
  // Writes the frames still counted; the script is complete.
  void Finish();
  // Frames sampled so far.
  std::int64_t frames() const { return frame_; }

  // A number as the script writes it (at most two decimals), and as the replay reads it.
  static std::string FormatNumber(double value);
  static double ParseNumber(const std::string& text);

 private:
  void TakeSourceIntents();
  void StartNext();
  void FlushIdle();
  void Line(const std::string& text);

  engine::QueuedInput& source_;
  std::ostream& out_;
  int screen_width_;
  int screen_height_;
  engine::InputFrame raw_previous_;
  engine::InputFrame raw_;
  engine::ScriptedInput played_;  // what the game sees: what the script replays
  std::int64_t frame_ = 0;
  std::int64_t idle_frames_ = 0;  // frames with no input yet to be written
  // Waiting to be played.
  bool press_pending_ = false;
  bool press_quick_ = false;  // went down and up within one frame
  engine::Vector2 press_at_;
  int backs_pending_ = 0;
  int menus_pending_ = 0;
  bool menu_up_due_ = false;
  // The hold being played.
  bool holding_ = false;
  std::int64_t hold_start_ = 0;
  std::string hold_x_, hold_y_;
};
