// One frame of the loop with a busy scene: 1,000 components with a trivial
// Update and 500 tweens running (endless yo-yo, so none finish mid-run).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/tween.h"

namespace {

struct Spinner : pc::Component {
  void Update() override { angle += time().deltaTime; }
  float angle = 0;
};

void BM_WorldStep(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int tweens = static_cast<int>(state.range(1));
  pc::Services services;
  pc::World world(services);
  std::vector<pc::SceneObject*> objects;
  for (int i = 0; i < components; ++i) {
    auto& o = world.CreateObject("o" + std::to_string(i));
    o.AddComponent<Spinner>();
    objects.push_back(&o);
  }
  for (int i = 0; i < tweens; ++i) {
    auto& t = objects[static_cast<size_t>(i) % objects.size()]->transform();
    if (i % 2)
      pc::TweenLocalMoveX(t, 5, 0.8f).SetLoops(-1, pc::LoopType::Yoyo).SetEase(pc::Ease::InOutCubic);
    else
      pc::TweenScale(t, 1.1f, 0.3f).SetLoops(-1, pc::LoopType::Yoyo);
  }
  world.Step(1.0f / 60);  // first frame: starts and captures
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["components"] = components;
  state.counters["tweens"] = tweens;
}
BENCHMARK(BM_WorldStep)->Args({1000, 500})->Unit(benchmark::kMicrosecond);

}  // namespace
