/*
 * Feeds scripted pointer and key events to an InputRecorder frame by frame and compares two
 * results: the input frames handed to the game and the replay script written alongside them.
 * Record drives the first test: it queues a frame's events in a QueuedInput, calls Sample once,
 * encodes the resulting frame as a character through Played, and reads the script after Finish.
 * The second test uses a recorder directly to check the header, clock moves, the splitting of idle
 * stretches and number formatting.
 */
#include "app/input_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "engine/input/key_code.h"

namespace {

using engine::KeyCode;
using engine::QueuedInput;

// Events the window delivers before a frame.
using Events = std::function<void(QueuedInput&)>;

// The returned closure holds the coordinates by value and touches a queue only when Record calls
// it, so the case tables can be built before a source exists.
std::function<void(QueuedInput&)> Down(float x, float y) {
  return [=](QueuedInput& q) { q.PushPointerDown({x, y}); };
}
std::function<void(QueuedInput&)> Up(float x = 0, float y = 0) {
  return [=](QueuedInput& q) { q.PushPointerUp({x, y}); };
}

// One character per frame the game is given: Q press and release, D down, H held, U up,
// B the back key released, M the menu key held, . nothing.
char Played(const engine::InputFrame& f) {
  // Both edges are tested first, because a press and release in one frame would otherwise read as
  // D. The pointer also takes precedence over keys.
  if (f.pointer.down && f.pointer.up) return 'Q';
  if (f.pointer.down) return 'D';
  if (f.pointer.up) return 'U';
  if (f.pointer.held) return 'H';
  if (f.keys[static_cast<int>(KeyCode::Escape)].up) return 'B';
  if (f.keys[static_cast<int>(KeyCode::Menu)].held) return 'M';
  return '.';
}

struct Recorded {
  // Record never writes a header, so here this is the recorder's whole output.
  std::string script;  // the lines after the header
  std::string played;
  std::vector<engine::Vector2> positions;  // where the game saw the pointer, frame by frame
};

Recorded Record(const std::map<int, std::vector<Events>>& events, int frames) {
  QueuedInput source;
  std::ostringstream out;
  InputRecorder recorder(source, out, 100, 100);
  Recorded run;
  engine::InputFrame previous, next;
  // Frames count from 1 to match the keys of the events map; the vectors in Recorded count from 0,
  // so frame 3 is at index 2.
  for (int frame = 1; frame <= frames; ++frame) {
    auto it = events.find(frame);
    if (it != events.end())
      for (const Events& e : it->second) e(source);
    next = engine::InputFrame{};
    recorder.Sample(previous, next);
    run.played.push_back(Played(next));
    run.positions.push_back(next.pointerPosition);
    previous = next;
  }
  // The script is read only after Finish, so it includes the idle frames that end a run.
  recorder.Finish();
  run.script = out.str();
  return run;
}

}  // namespace

TEST(InputRecorder, WritesWhatTheGameIsGivenAsScriptCommands) {
  auto key = [](KeyCode k, bool down) { return [=](QueuedInput& q) { q.PushKey(k, down); }; };
  auto move = [](float x, float y) { return [=](QueuedInput& q) { q.PushPointerMove({x, y}); }; };
  struct Case {
    const char* what;
    std::map<int, std::vector<Events>> events;
    int frames;
    std::string script;
    std::string played;
  };
  // In each case the commands must account for all the frames. A tap covers two, a hold of n
  // covers n + 1, and a key covers one. The second case is 2 idle frames, 6 for "hold 5.25 7 5"
  // (down in frame 3, up in frame 8) and 1 idle frame, which makes 9.
  const std::vector<Case> cases = {
      {"a tap is down one frame, up the next",
       {{1, {Down(10, 20)}}, {2, {Up()}}},
       4,
       "tap 10 20\nframes 2\n",
       "DU.."},
      {"a hold keeps the pointer where it went down",
       {{3, {Down(5.25f, 7)}}, {5, {move(50, 50)}}, {8, {Up()}}},
       9,
       "frames 2\nhold 5.25 7 5\nframes 1\n",
       "..DHHHHU."},
      {"down and up within one frame",
       {{2, {Down(1, 2), Up(1, 2)}}},
       3,
       "frames 1\nhold 1 2 0\nframes 1\n",
       ".Q."},
      {"a press in the frame of a release waits one frame",
       {{1, {Down(1, 1)}}, {3, {Up(), Down(2, 2)}}, {5, {Up()}}},
       6,
       "hold 1 1 2\ntap 2 2\nframes 1\n",
       "DHUDU."},
      {"a press released before its turn is a press and release",
       {{1, {Down(1, 1)}}, {2, {Up(), Down(3, 3)}}, {3, {Up()}}},
       4,
       "tap 1 1\nhold 3 3 0\nframes 1\n",
       "DUQ."},
      {"the back key waits for the end of a hold",
       {{1, {Down(1, 1)}},
        {2, {key(KeyCode::Escape, true), key(KeyCode::Escape, false)}},
        {3, {Up()}}},
       5,
       "hold 1 1 2\nkey back\nframes 1\n",
       "DHUB."},
      {"the menu key is held one frame",
       {{2, {key(KeyCode::Menu, true)}}, {3, {key(KeyCode::Menu, false)}}},
       4,
       "frames 1\nkey menu\nframes 2\n",
       ".M.."},
      {"a press in the bars beside the screen is not played",
       {{1, {Down(150, 10)}}, {2, {Up()}}, {3, {Down(10, -1)}}, {4, {Up()}}},
       5,
       "frames 5\n",
       "....."},
  };
  for (const Case& c : cases) {
    Recorded run = Record(c.events, c.frames);
    EXPECT_EQ(run.script, c.script) << c.what;
    EXPECT_EQ(run.played, c.played) << c.what;
  }
  // The move to 50,50 in frame 5 and the release at 0,0 in frame 8 must not show: a script hold
  // has one position, so the game has to see that same position while recording.
  Recorded hold = Record(cases[1].events, cases[1].frames);
  for (int frame = 3; frame <= 8; ++frame) {
    EXPECT_FLOAT_EQ(hold.positions[frame - 1].x, 5.25f) << "frame " << frame;
    EXPECT_FLOAT_EQ(hold.positions[frame - 1].y, 7) << "frame " << frame;
  }
}

TEST(InputRecorder, HeaderClockMovesAndLongIdleStretches) {
  QueuedInput source;
  std::ostringstream out;
  InputRecorder recorder(source, out, 540, 960);
  recorder.WriteHeader(7, 638000000000000000, 1.0 / 60, "ja", "/tmp/save");
  engine::InputFrame previous, next;
  // No event is queued, so these are 1500 idle frames, expected in the script as 600 + 600 + 300.
  for (int i = 0; i < 1500; ++i) recorder.Sample(previous, next);
  // Rounded to the script's precision, and given back as the replay will read it.
  EXPECT_DOUBLE_EQ(recorder.RecordClockMove(3600.004), 3600);
  EXPECT_DOUBLE_EQ(recorder.RecordClockMove(-2.5), -2.5);
  EXPECT_DOUBLE_EQ(recorder.RecordClockMove(0.001), 0) << "too small to write";
  recorder.WriteCommand("dump");
  recorder.Finish();
  const std::string text = out.str();
  EXPECT_NE(text.find("#flags --seed 7 --clock 638000000000000000 --lang ja --screen 540x960\n"),
            std::string::npos)
      << text;
  std::ostringstream other;
  // A step of 0.02 adds --dt to the flags, while the 1/60 step above leaves the line ending at the
  // screen size.
  InputRecorder(source, other, 540, 960).WriteHeader(7, 1, 0.02, "en", "/tmp/save");
  EXPECT_NE(other.str().find("--screen 540x960 --dt 0.02\n"), std::string::npos) << other.str();
  // Skips past the end of the flags line; 5 is the length of "x960" and its line break.
  const std::string body = text.substr(text.rfind("x960\n") + 5);
  EXPECT_EQ(body, "frames 600\nframes 600\nframes 300\nclock +3600\nclock -2.5\ndump\n");
  // A value that rounds to zero must lose its minus sign too.
  EXPECT_EQ(InputRecorder::FormatNumber(-0.001), "0");
  EXPECT_EQ(InputRecorder::FormatNumber(539.5), "539.5");
}
