// What a host plugs into the frame's render step: a backend that draws the world
// (the OpenGL one, or the null one of headless runs).
#pragma once

#include <functional>
#include <utility>

#include "engine/core/world.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws one frame of the world (step 6 of the frame, before OnGUI).
  virtual void Render(World& world) = 0;
};

// Frame hooks that sample input through a function and render through a backend; either
// may be absent.
class RenderFrameHooks : public FrameHooks {
 public:
  explicit RenderFrameHooks(RenderBackend* backend, std::function<void()> sample_input = {})
      : backend_(backend), sample_input_(std::move(sample_input)) {}
  void SampleInput() override {
    if (sample_input_) sample_input_();
  }
  void Render(World& world) override {
    if (backend_) backend_->Render(world);
  }

 private:
  RenderBackend* backend_;
  std::function<void()> sample_input_;
};

}  // namespace engine
