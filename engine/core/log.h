// Engine log: plain, warning and error lines to stderr and to any attached sinks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Plain, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// The sinks of one context (engine/core/context.h). A context's lines reach its own sinks and
// then those of the process's base context, so what a program attaches before it starts a
// game sees the game's lines too.
struct LogState {
  struct Entry {
    int id;
    LogSink sink;
  };
  std::vector<Entry> sinks;
  int next_id = 1;
  bool echo = true;
  std::shared_ptr<LogState> forward;  // the base context's, or null in the base
};

class Log {
 public:
  static void Plain(std::string_view line) { Write(LogLevel::Plain, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, std::string_view line);

  // Returns an id for RemoveSink. Sinks are called in the order they were added. They belong
  // to the current context.
  static int AddSink(LogSink sink);
  static void RemoveSink(int id);
  // When false, lines reach the sinks only (tests and tools that print their own output). A
  // new context starts with the base context's setting.
  static void SetEchoToStderr(bool echo);
};

// Collects every line written in the current context while it lives; for tests and for the
// scripted game's dump. It may outlive its context (it then collects nothing more).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  std::vector<std::string> texts() const;
  bool Contains(std::string_view text) const;
  // Lines containing text at the given level.
  int Count(std::string_view text, LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::weak_ptr<LogState> state_;
  std::vector<Line> lines_;
};

}  // namespace engine
