/*
 * Sends each line to stderr if the current context echoes, then to that context's sinks, and on
 * along the forward links to the base's. Sinks belong to the context that is current when they are
 * added. LogCapture is such a sink: it stores copies of the lines and detaches itself when
 * destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

#include "engine/core/context.h"

namespace engine {
namespace {

LogState& State() {
  return *Context::Current().logState();
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  // Only the current context's echo flag is read, not those of the states it forwards to, so a
  // line is printed once at most.
  if (s.echo) {
    const char* tag = level == LogLevel::Error     ? "error: "
                      : level == LogLevel::Warning ? "warning: "
                                                   : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
  // A sink may add or remove sinks; iterate over a snapshot.
  for (LogState* to = &s; to; to = to->forward.get()) {
    if (to->sinks.empty()) continue;
    auto sinks = to->sinks;
    for (auto& e : sinks) e.sink(level, line);
  }
}

int Log::AddSink(LogSink sink) {
  LogState& s = State();
  int id = s.next_id++;
  s.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& v = State().sinks;
  std::erase_if(v, [id](const LogState::Entry& e) { return e.id == id; });
}

void Log::SetEchoToStderr(bool echo) {
  State().echo = echo;
}

LogCapture::LogCapture() : state_(Context::Current().logState()) {
  id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // Erases from the state it joined rather than through Log::RemoveSink: another context may be
  // current by now, and each state numbers its sinks from 1, so the same id could name a different
  // sink there.
  if (auto s = state_.lock())
    std::erase_if(s->sinks, [this](const LogState::Entry& e) { return e.id == id_; });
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
