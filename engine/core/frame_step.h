// The steps of one frame, in order (World::RunFrame).
#pragma once

namespace engine {

enum class FrameStep {
  Idle,        // between frames
  Messages,    // 1. by-name messages queued since the last frame
  Input,       // 2. input sampling
  Start,       // 3. Start of components not yet started
  Update,      // 4. Update
  Sequences,   // 5. sequences waiting for the next frame or for seconds
  Render,      // 6. rendering, then OnGUI
  EndOfFrame,  // 7. sequences waiting for the end of the frame
  TearDown,    // 8. teardown of what was destroyed; a requested scene loads
};

}  // namespace engine
