/*
 * Sends each line to stderr while echo is on, then to the attached sinks in the order they were
 * added. The sinks, the id counter and the echo flag share one process-wide state. LogCapture is a
 * sink too: it registers on construction, unregisters on destruction and answers queries from the
 * lines it gathered.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
  int id;
  LogSink sink;
};

struct LogState {
  std::vector<SinkEntry> sinks;
  int next_id = 1;
  bool echo = true;
};

// Built on first use, so a static initialiser elsewhere can log before main.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  if (s.echo) {
    const char* tag = level == LogLevel::Error     ? "error: "
                      : level == LogLevel::Warning ? "warning: "
                                                   : "";
    // A string_view need not end in a null, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
  // A sink may add or remove sinks; iterate over a snapshot.
  auto sinks = s.sinks;
  // A sink removed during this loop still gets the current line; one added starts with the next.
  for (auto& e : sinks) e.sink(level, line);
}

int Log::AddSink(LogSink sink) {
  LogState& s = State();
  int id = s.next_id++;
  s.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& v = State().sinks;
  std::erase_if(v, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetEchoToStderr(bool echo) {
  State().echo = echo;
}

LogCapture::LogCapture() {
  // The sink holds this, so the capture must stay at one address. The text is copied because the
  // view may not outlive the call.
  id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
