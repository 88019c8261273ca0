// Runs one engine callback (Awake, Update, a message handler, ...) so that an exception it
// throws ends only that call: the error is logged in one line with the object's name and the
// caller goes on with the frame.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class GameObject;

// Logs "<callback>[ <detail>] of <object name> threw: <what>" for the exception being handled.
void ReportCallbackException(std::string_view callback, const GameObject& obj,
                             std::string_view detail = {});
// Logs "frame: <what> threw: <what>" for the exception being handled (host hooks).
void ReportFrameException(std::string_view what);
// How many exceptions callbacks, frame steps and sequences have thrown in this process, each
// reported in its log line: a host compares it before and after a step to learn whether
// anything in it failed.
std::uint64_t ReportedExceptionCount();
// Counts one more, for a place that logs the exception its own way (a sequence it ended).
void CountReportedException();

// Calls f() for obj; true when it returned normally. detail names the message of a handler.
template <class F>
bool GuardedCall(std::string_view callback, const GameObject& obj, F&& f,
                 std::string_view detail = {}) {
  try {
    f();
    return true;
  } catch (...) {
    ReportCallbackException(callback, obj, detail);
    return false;
  }
}

}  // namespace engine
