#include "app/input_recorder.h"

#include <cmath>
#include <cstdio>

#include "engine/core/number_text.h"
#include "engine/input/key_code.h"
#include "engine/loop/clock_math.h"

namespace {
// Idle frames are written at least this often, so a session that ends badly keeps them.
constexpr std::int64_t kIdleFramesPerLine = 600;
}  // namespace

InputRecorder::InputRecorder(engine::QueuedInput& source, std::ostream& out, int screen_width,
                             int screen_height)
    : source_(source), out_(out), screen_width_(screen_width), screen_height_(screen_height) {}

std::string InputRecorder::FormatNumber(double value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

double InputRecorder::ParseNumber(const std::string& text) {
  double v = 0;
  engine::ReadDouble(text.data(), text.data() + text.size(), v);
  return v;
}

void InputRecorder::WriteHeader(std::uint64_t seed, std::int64_t clock_ticks, double dt,
                                const std::string& lang, const std::string& data_dir) {
  std::string flags = "--seed " + std::to_string(seed) + " --clock " + std::to_string(clock_ticks) +
                      " --lang " + lang + " --screen " + std::to_string(screen_width_) + "x" +
                      std::to_string(screen_height_);
  if (dt != engine::clock_math::kDefaultFrameSeconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", dt);
    flags += std::string(" --dt ") + text;
  }
  Line("# A desktop session of nimbet, recorded with --record. Replay it headless with:");
  Line("#   nimbet --headless --script THIS_FILE " + flags);
  Line("# on a copy of the data folder as it was when the session started (" + data_dir +
       "; a fresh folder if it was fresh).");
  Line("#flags " + flags);
}

void InputRecorder::Line(const std::string& text) {
  out_ << text << '\n';
  out_.flush();
}

void InputRecorder::FlushIdle() {
  if (idle_frames_ > 0) Line("frames " + std::to_string(idle_frames_));
  idle_frames_ = 0;
}

void InputRecorder::WriteCommand(const std::string& line) {
  FlushIdle();
  Line(line);
}

double InputRecorder::RecordClockMove(double seconds) {
  std::string text = FormatNumber(std::fabs(seconds));
  if (text == "0") return 0;
  FlushIdle();
  Line(std::string("clock ") + (seconds < 0 ? "-" : "+") + text);
  return (seconds < 0 ? -1 : 1) * ParseNumber(text);
}

void InputRecorder::Finish() {
  FlushIdle();
}

void InputRecorder::TakeSourceIntents() {
  const engine::ButtonState& p = raw_.pointer;
  if (holding_) {
    if (p.up || !p.held) {
      // The release: this frame is the hold's last, its pointer up.
      played_.PointerUp();
      std::int64_t n = frame_ - hold_start_;
      Line(n == 1 ? "tap " + hold_x_ + " " + hold_y_
                  : "hold " + hold_x_ + " " + hold_y_ + " " + std::to_string(n));
      holding_ = false;
      // Pressed again within this frame: that press waits for the next.
      if (p.down) {
        press_pending_ = true;
        press_quick_ = !p.held;
        press_at_ = raw_.pointerPosition;
      }
    }
  } else if (p.down && !press_pending_) {
    press_pending_ = true;
    press_quick_ = p.up && !p.held;
    press_at_ = raw_.pointerPosition;
  } else if (press_pending_ && p.up) {
    // Released before its turn came: it is played as a press and release in one frame.
    press_quick_ = true;
  }
  if (raw_.keys[static_cast<int>(engine::KeyCode::Escape)].up) ++backs_pending_;
  if (raw_.keys[static_cast<int>(engine::KeyCode::Menu)].down) ++menus_pending_;
}

void InputRecorder::StartNext() {
  if (press_pending_) {
    press_pending_ = false;
    bool inside = press_at_.x >= 0 && press_at_.y >= 0 && press_at_.x < screen_width_ &&
                  press_at_.y < screen_height_;
    if (inside) {
      FlushIdle();
      hold_x_ = FormatNumber(press_at_.x);
      hold_y_ = FormatNumber(press_at_.y);
      // The game sees the position as the replay reads it from the script.
      played_.PointerDown(
          {static_cast<float>(ParseNumber(hold_x_)), static_cast<float>(ParseNumber(hold_y_))});
      if (press_quick_) {
        played_.PointerUp();
        Line("hold " + hold_x_ + " " + hold_y_ + " 0");
      } else {
        holding_ = true;
        hold_start_ = frame_;
      }
      return;
    }
    // A press in the bars beside the game's screen is not played (nor its release).
  }
  if (backs_pending_ > 0) {
    --backs_pending_;
    FlushIdle();
    played_.KeyTap(engine::KeyCode::Escape);
    Line("key back");
  } else if (menus_pending_ > 0) {
    --menus_pending_;
    FlushIdle();
    played_.KeyDown(engine::KeyCode::Menu);
    menu_up_due_ = true;
    Line("key menu");
  } else {
    if (++idle_frames_ >= kIdleFramesPerLine) FlushIdle();
  }
}

void InputRecorder::Sample(const engine::InputFrame& previous, engine::InputFrame& next) {
  ++frame_;
  raw_previous_ = raw_;
  raw_ = engine::InputFrame{};  // the edges are this frame's own
  source_.Sample(raw_previous_, raw_);
  // The menu key held for one frame goes up before whatever comes next.
  if (menu_up_due_) {
    played_.KeyUp(engine::KeyCode::Menu);
    menu_up_due_ = false;
  }
  bool was_holding = holding_;
  TakeSourceIntents();
  // A frame that ends a hold is that command's; the next command starts a frame later.
  if (!was_holding) StartNext();
  played_.Sample(previous, next);
}
