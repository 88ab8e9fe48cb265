// One save of the player record, as the game makes it at every moment that
// changes the record: the record to JSON, the crash-safe write with its
// backup. Anchor: write_anchor on the same bytes (bench/ratios passes it
// the file this writes beside the save, record.json).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "game/progression/save_file.h"

namespace {

void BM_SaveRecord(benchmark::State& state) {
  const std::string dir = "/tmp/palmclash_bench_save";
  std::filesystem::remove_all(dir);
  pc::FileStorage storage(pc::FileStorageOptions{.dataDir = dir});
  pc::ManualUtcClock clock;
  game::SaveFile file(storage, clock, storage.DataFolder() + "/" + game::SaveFile::kFileName);
  game::PlayerData record;
  record.SetCoins(12345);
  std::vector<double> ms;
  for (auto _ : state) {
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

}  // namespace
