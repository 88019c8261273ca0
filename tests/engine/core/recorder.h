// A component that writes every call it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void Awake() override { j_->push_back(tag_ + ".Awake"); }
  void OnEnable() override { j_->push_back(tag_ + ".OnEnable"); }
  void OnDisable() override { j_->push_back(tag_ + ".OnDisable"); }
  void Start() override { j_->push_back(tag_ + ".Start"); }
  void Update() override { j_->push_back(tag_ + ".Update"); }
  void OnDestroy() override { j_->push_back(tag_ + ".OnDestroy"); }

  Journal* j_;
  std::string tag_;
};

// Renders by writing "render" into the journal.
class JournalHooks : public engine::FrameHooks {
 public:
  explicit JournalHooks(Journal* j) : j_(j) {}
  void SampleInput() override { j_->push_back("input"); }
  void Render(engine::World&) override { j_->push_back("render"); }
  Journal* j_;
};

}  // namespace test
