// A component whose callbacks run what a test gives them, after writing the call into a
// journal: for the cases where a callback creates, destroys or reparents something.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "recorder.h"

namespace test {

class Hooked : public engine::Component {
 public:
  using Hook = std::function<void(Hooked&)>;
  Hooked(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}

  Hook awake, start, update, on_destroy, on_gui;

  void Awake() override { Run("Awake", awake); }
  void OnEnable() override { j_->push_back(tag_ + ".OnEnable"); }
  void OnDisable() override { j_->push_back(tag_ + ".OnDisable"); }
  void Start() override { Run("Start", start); }
  void Update() override { Run("Update", update); }
  void OnDestroy() override { Run("OnDestroy", on_destroy); }
  void OnGUI() override { Run("OnGUI", on_gui); }

 private:
  void Run(const char* what, const Hook& hook) {
    j_->push_back(tag_ + "." + what);
    if (hook) hook(*this);
  }
  Journal* j_;
  std::string tag_;
};

// True when the journal holds every one of the entries, in that order (others may come
// between them).
inline bool HasInOrder(const Journal& j, const Journal& wanted) {
  size_t at = 0;
  for (const std::string& e : j)
    if (at < wanted.size() && e == wanted[at]) ++at;
  return at == wanted.size();
}

}  // namespace test
