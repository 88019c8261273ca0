/*
 * Turns the exception being handled into one error line and adds one to a process-wide count. Both
 * report functions count before they log and read the text by rethrowing, so they belong inside a
 * catch handler.
 */
#include "engine/core/callback_guard.h"

#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// What the exception being handled says.
std::string CurrentExceptionText() {
  try {
    // Throws the handled exception again to learn its type; with none being handled, this ends the
    // program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown exception";
  }
}

std::uint64_t reported = 0;

}  // namespace

void ReportCallbackException(std::string_view callback, const GameObject& obj,
                             std::string_view detail) {
  CountReportedException();
  std::string line(callback);
  if (!detail.empty()) line += " " + std::string(detail);
  Log::Error(line + " of " + obj.name() + " threw: " + CurrentExceptionText());
}

void ReportFrameException(std::string_view what) {
  CountReportedException();
  Log::Error("frame: " + std::string(what) + " threw: " + CurrentExceptionText());
}

std::uint64_t ReportedExceptionCount() {
  return reported;
}

void CountReportedException() {
  ++reported;
}

}  // namespace engine
