// Playback cost of animated sprites: every part keys position, angle, scale, opacity and a
// colour blend, so each step recomposes every part and uploads vertices, colours and the
// second uv set. Reports ns per part per frame, heap allocations per frame (counted by a
// replaced global operator new) and the bytes a part reads per frame (its part object and
// frame records). Repeat with --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_part_track.h"
#include "anim/player/kf_part.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/play_mode.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/anim/player/kf_anim_builder.h"
#include "tests/support/alloc_counter.h"

namespace {

using A = KfKeyAttr;

// parts animated parts in a binary tree under the root, 60 frames at 30 fps.
std::shared_ptr<KfAnimation> AnimatedParts(int parts) {
  kf_test::AnimBuilder b(30, 59, "bench");
  for (int i = 1; i <= parts; ++i) {
    const int p = b.AddPart("p" + std::to_string(i), KfPartType::Normal, (i - 1) / 2);
    b.Key<KfIntKeyFrame>(p, A::PosX, 0, i).Key<KfIntKeyFrame>(p, A::PosX, 59, i + 40);
    b.Key<KfIntKeyFrame>(p, A::PosY, 0, -i).Key<KfIntKeyFrame>(p, A::PosY, 59, 30 - i);
    b.Key<KfFloatKeyFrame>(p, A::Angle, 0, 0.0f).Key<KfFloatKeyFrame>(p, A::Angle, 59, 90.0f + i);
    b.Key<KfFloatKeyFrame>(p, A::ScaleX, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::ScaleX, 59, 1.5f);
    b.Key<KfFloatKeyFrame>(p, A::ScaleY, 0, 0.5f).Key<KfFloatKeyFrame>(p, A::ScaleY, 59, 1.0f);
    b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::Trans, 59, 0.2f);
    b.Key<KfColorBlendKeyFrame>(
        p, A::PartsCol, 0,
        kf_test::Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {255, 0, 0, 0}));
    b.Key<KfColorBlendKeyFrame>(
        p, A::PartsCol, 59,
        kf_test::Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {0, 0, 255, 255}));
  }
  return b.Build();
}

// The bytes a part's step reads at the least: its part object and its records of the frame.
double BytesPerPart(const KfAnimation& anim) {
  const auto tracks = anim.Tracks();
  if (!tracks || anim.PartList.size() < 2) return 0;
  double bytes = 0;
  for (size_t i = 1; i < anim.PartList.size(); ++i) {
    const KfPartTrack* t = tracks->Part(i);
    bytes += sizeof(KfPart) + sizeof(KfFrameValues);
    if (t->offsetColumn() >= 0) bytes += sizeof(KfOffsetFrame);
    if (t->colorColumn() >= 0) bytes += sizeof(KfColorFrame);
  }
  return bytes / static_cast<double>(anim.PartList.size() - 1);
}

void SpritePlayback(benchmark::State& state) {
  const int sprites = static_cast<int>(state.range(0));
  const int parts = static_cast<int>(state.range(1));
  // Steps per second: at 60 a 30 fps animation shows each frame for two steps; at 30 every
  // step shows a new frame.
  const float stepsPerSecond = state.range(2) > 0 ? static_cast<float>(state.range(2)) : 60.0f;
  engine::PlayMode::Set(true);
  engine::World world;
  engine::World::SetCurrent(&world);
  auto anim = AnimatedParts(parts);
  std::vector<KfSprite*> list;
  for (int i = 0; i < sprites; ++i) {
    KfSprite* s = KfSprite::CreateSceneObject("s" + std::to_string(i))->GetComponent<KfSprite>();
    s->SetAnimation(anim);
    s->_animeFrame = static_cast<float>(i % 60);
    list.push_back(s);
  }
  auto frame = [&] {
    engine::Time::BeginFrame(1.0f / stepsPerSecond);
    for (KfSprite* s : list) s->UpdateAlways();
  };
  for (int i = 0; i < 120; ++i) frame();  // every array and sub-mesh has its size now

  const long long allocsBefore = test::AllocationCount();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const auto t1 = std::chrono::steady_clock::now();
  const long long allocs = test::AllocationCount() - allocsBefore;

  const double frames = static_cast<double>(state.iterations());
  const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
  state.counters["ns_per_part"] = ns / (frames * sprites * parts);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  state.counters["bytes_per_part"] = BytesPerPart(*anim);
  world.Clear();
  engine::World::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(SpritePlayback)
    ->ArgNames({"sprites", "parts", "steps_per_s"})
    ->Args({100, 20, 60})
    ->Args({1000, 20, 60})
    ->Args({1, 200, 60})
    ->Args({100, 20, 30})
    ->Args({1000, 20, 30})
    ->Args({1, 200, 30})
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
