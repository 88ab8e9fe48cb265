// One save of the player record, as the game makes it at every moment that
// changes the record: the record to JSON, the crash-safe write with its
// backup, a frame apart. Anchor: write_anchor on the same bytes (bench/ratios passes it
// the file this writes beside the save, record.json).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "game/progression/save_file.h"

namespace {

constexpr std::chrono::microseconds kFrame{16667};

void BM_SaveRecord(benchmark::State& state) {
  const std::string dir = "/tmp/palmclash_bench_save";
  std::filesystem::remove_all(dir);
  // As the game makes it: the folder synced beside the frame, not in it.
  pc::FileStorage storage(pc::FileStorageOptions{.dataDir = dir, .syncFoldersInBackground = true});
  pc::ManualUtcClock clock;
  game::SaveFile file(storage, clock, storage.DataFolder() + "/" + game::SaveFile::kFileName);
  game::PlayerData record;
  record.SetCoins(12345);
  std::vector<double> ms;
  for (auto _ : state) {
    // The game saves at most once a frame (in play, once a knock-out): a frame
    // apart, as write_anchor's writes are.
    std::this_thread::sleep_for(kFrame);
    record.SetCoins(record.Coins() + 1);  // a record that changes, as the game's does
    auto t0 = std::chrono::steady_clock::now();
    if (!file.Write(record)) state.SkipWithError("the save failed");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  std::ofstream(dir + "/record.json", std::ios::binary) << record.ToJson();
  state.counters["bytes"] = static_cast<double>(record.ToJson().size());
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond)->Iterations(200);

// The save's own part before the write: the record to its text. write_anchor
// is handed bytes made before its timing, so this is the share of the save
// the anchor has no counterpart for.
void BM_RecordText(benchmark::State& state) {
  game::PlayerData record;
  record.SetCoins(12345);
  record.SetSleepTime(29419466.758333333);
  for (auto _ : state) {
    record.SetCoins(record.Coins() + 1);
    benchmark::DoNotOptimize(record.ToJson());
  }
}
BENCHMARK(BM_RecordText)->Unit(benchmark::kMicrosecond);

}  // namespace
