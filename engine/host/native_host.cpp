/*
 * Keeps the current native host in a slot of the current Context and implements two hosts that
 * answer no query. The recording host sends its three entry points through Record, which stores
 * the call and then runs the hook, until TakeCalls empties the list. The logging host keeps
 * nothing and prints one line per call.
 */
#include "engine/host/native_host.h"

#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {

namespace {

struct CurrentHost {
  std::shared_ptr<NativeHost> host;
};

std::shared_ptr<NativeHost>& CurrentSlot() {
  return Context::Current().Slot<CurrentHost>().host;
}

}  // namespace

NativeHost& NativeHost::Current() {
  // A reference to the slot itself, so the host made here stays for later calls.
  auto& slot = CurrentSlot();
  if (!slot) slot = std::make_shared<RecordingNativeHost>();
  return *slot;
}

void NativeHost::SetCurrent(std::shared_ptr<NativeHost> host) {
  // Current() hands out no ownership: a reference kept across this call dangles if the slot held
  // the last owner.
  CurrentSlot() = std::move(host);
}

void RecordingNativeHost::Record(std::string_view method, const NativeArgs& args) {
  calls_.push_back({std::string(method), args});
  // Copied: the hook may take the calls and so empty the list.
  if (on_call_) {
    CallRecord last = calls_.back();
    // The call is already in calls_ here, so a hook that takes the calls gets this one too.
    on_call_(last);
  }
}

void RecordingNativeHost::Call(std::string_view method, const NativeArgs& args) {
  Record(method, args);
}

bool RecordingNativeHost::CallBool(std::string_view method, const NativeArgs& args) {
  Record(method, args);
  return false;
}

std::string RecordingNativeHost::CallString(std::string_view method, const NativeArgs& args) {
  Record(method, args);
  return "";
}

std::vector<RecordingNativeHost::CallRecord> RecordingNativeHost::TakeCalls() {
  return std::exchange(calls_, {});
}

std::string LoggingNativeHost::Describe(std::string_view method, const NativeArgs& args) {
  std::string line = "native: " + std::string(method) + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    // The separator goes before each argument but the first; no arguments give "native: method()".
    if (i) line += ", ";
    line += args[i];
  }
  return line + ")";
}

void LoggingNativeHost::Call(std::string_view method, const NativeArgs& args) {
  Log::Plain(Describe(method, args));
}

bool LoggingNativeHost::CallBool(std::string_view method, const NativeArgs& args) {
  Log::Plain(Describe(method, args));
  return false;
}

std::string LoggingNativeHost::CallString(std::string_view method, const NativeArgs& args) {
  Log::Plain(Describe(method, args));
  return "";
}

}  // namespace engine
