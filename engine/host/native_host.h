// The app's native host activity: the platform side that shows advertisements, the consent
// form, saves pictures to the gallery and answers a few queries. Every request is a call of a
// named method with string arguments; a query answers with a bool or a string. Answers that
// come later arrive as by-name messages, not through this interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using NativeArgs = std::vector<std::string>;

class NativeHost {
 public:
  virtual ~NativeHost() = default;
  // A method whose result is not used.
  virtual void Call(std::string_view method, const NativeArgs& args) = 0;
  // A boolean query; false when the host has no answer.
  virtual bool CallBool(std::string_view method, const NativeArgs& args) = 0;
  // A string query; "" when the host has no answer.
  virtual std::string CallString(std::string_view method, const NativeArgs& args) = 0;

  // The host activity of this process; a recording host until one is set.
  static NativeHost& Current();
  // Null goes back to a fresh recording host (a new process).
  static void SetCurrent(std::shared_ptr<NativeHost> host);
};

// Records every call with its arguments, in order, and answers none (false, "").
class RecordingNativeHost : public NativeHost {
 public:
  struct CallRecord {
    std::string method;
    NativeArgs args;
  };

  void Call(std::string_view method, const NativeArgs& args) override;
  bool CallBool(std::string_view method, const NativeArgs& args) override;
  std::string CallString(std::string_view method, const NativeArgs& args) override;

  const std::vector<CallRecord>& calls() const { return calls_; }
  // Hands back the calls since the last take and forgets them.
  std::vector<CallRecord> TakeCalls();
  // Called after each call is recorded (the headless game copies gallery pictures here).
  void SetOnCall(std::function<void(const CallRecord&)> fn) { on_call_ = std::move(fn); }

 private:
  void Record(std::string_view method, const NativeArgs& args);
  std::vector<CallRecord> calls_;
  std::function<void(const CallRecord&)> on_call_;
};

// Writes one log line per call ("native: method(arg, ...)") and answers none: the desktop's
// stand-in for the platform side.
class LoggingNativeHost : public NativeHost {
 public:
  void Call(std::string_view method, const NativeArgs& args) override;
  bool CallBool(std::string_view method, const NativeArgs& args) override;
  std::string CallString(std::string_view method, const NativeArgs& args) override;

  // "native: method(a, b)".
  static std::string Describe(std::string_view method, const NativeArgs& args);
};

}  // namespace engine
