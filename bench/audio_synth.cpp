// What synthesising the game's clips costs. They are made once, when the
// game first asks for them (usually while the scene loads), so this is
// load time, not frame time.
#include <benchmark/benchmark.h>

#include "engine/audio/synth_clips.h"

namespace {

void BM_RenderClip(benchmark::State& state, std::string_view name) {
  for (auto _ : state) {
    auto clip = pc::synth::RenderClip(name);
    benchmark::DoNotOptimize(clip);
    state.counters["audio_s"] = clip->Duration();
  }
}

void BM_RenderAllClips(benchmark::State& state) {
  for (auto _ : state)
    for (auto name : pc::audio::SynthClipNames()) benchmark::DoNotOptimize(pc::synth::RenderClip(name));
}

[[maybe_unused]] const bool registered = [] {
  for (auto name : pc::audio::SynthClipNames())
    benchmark::RegisterBenchmark(("BM_RenderClip/" + std::string(name)).c_str(), BM_RenderClip, name)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RenderAllClips", BM_RenderAllClips)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
