// The save loader: any bytes in palmclash.dat give a record the game can play
// with, and lose nothing: a file that cannot be read is kept aside byte for
// byte, a file read only in part is copied as it was, and the record loaded
// is written back and read again unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "fuzz_check.h"
#include "game/progression/save_file.h"
#include "support/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = "/data/palmclash.dat";
  pc::ManualUtcClock clock{1767225600.0};
  testing_support::MemoryFileSystem disk({"/data"}, {{path, bytes}});
  pc::FileStorage storage({.dataDir = "/data", .fileSystem = &disk});
  game::SaveFile save(storage, clock, path);
  const game::SaveFile::LoadResult loaded = save.Read();

  // Every value is one the game can reach: read back, it raises nothing.
  std::vector<std::string> problems;
  const game::PlayerData again = game::PlayerData::FromJson(loaded.record.ToJsonValue(), &problems);
  fuzz::Check(problems.empty() && again == loaded.record, "the loaded record is within bounds: " + loaded.record.ToJson());

  // Nothing the player had is gone.
  const auto files = disk.Contents();
  if (loaded.source == game::SaveFile::Source::Fresh) {
    fuzz::Check(!loaded.keptAside.empty() && files.count(loaded.keptAside) && files.at(loaded.keptAside) == bytes,
                "an unreadable save is kept aside as it was");
  } else {
    fuzz::Check(loaded.source == game::SaveFile::Source::File, "no backup exists to load");
    if (!loaded.keptCopy.empty())
      fuzz::Check(files.count(loaded.keptCopy) && files.at(loaded.keptCopy) == bytes, "a partly read save is copied");
  }

  // What loaded is what the next start loads once it is saved.
  fuzz::Check(save.Write(loaded.record), "the record saves");
  const game::SaveFile::LoadResult next = game::SaveFile(storage, clock, path).Read();
  fuzz::Check(next.source == game::SaveFile::Source::File && next.record == loaded.record && next.keptCopy.empty(),
              "a saved record reads back whole");
  fuzz::Check(disk.OpenDescriptors() == 0, "no descriptor is left open");
  return 0;
}
