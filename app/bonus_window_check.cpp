#include "app/bonus_window_check.h"

#include "game/nimbet_manager.h"

void BonusWindowCheck::Start() {
  StartSequence(CheckLoop());
}

engine::Sequence BonusWindowCheck::CheckLoop() {
  for (;;) {
    co_await engine::WaitSeconds{kIntervalSeconds};
    // Only while the pool runs: the ending switches it off.
    if (NimbetManager* p = pool.get(); p && p->running) p->TweetIsValid();
  }
}
