#pragma once
// A small world for the arena's pieces: physics, resources, the silent sound
// and haptic devices (which still report every play and pulse), seeded
// random numbers, and the trace events they raise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/diagnostics.h"
#include "engine/core/file_storage.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/player_data.h"
#include "platform/audio.h"
#include "platform/automation.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace game::testing {

struct PresentationWorld : ::testing::Test {
  pc::SeededRandom random{11};
  pc::FileStorage storage{pc::FileStorageOptions{.dataDir = "/tmp/palmclash_presentation_tests"}};
  std::unique_ptr<pc::AudioDevice> audio = pc::CreateNullAudio();
  std::unique_ptr<pc::Haptics> haptics = pc::CreateNullHaptics();
  pc::Resources resources;
  pc::Physics physics;
  pc::Services services;
  PlayerData record;
  std::unique_ptr<pc::World> world;
  /// Every "sound", "haptic" and "crowd" event: name, then its fields.
  std::vector<std::pair<std::string, nlohmann::json>> events;

  void SetUp() override {
    services.random = &random;
    services.storage = &storage;
    services.audio = audio.get();
    services.haptics = haptics.get();
    services.resources = &resources;
    world = std::make_unique<pc::World>(services);
    physics.Install(*world);
    world->AddSystem(audio.get());
    world->AddSystem(haptics.get());
    HapticManager::SetDevice(haptics.get());
    HapticManager::SetRecord(&record);
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) {
      if (name == "sound" || name == "haptic" || name == "crowd") events.emplace_back(std::string(name), fields);
    });
  }
  void TearDown() override {
    world.reset();
    pc::ClearTraceSink();
    HapticManager::SetDevice(nullptr);
    HapticManager::SetRecord(nullptr);
  }
  void Frame(float realSeconds = 1.0f / 60) { world->Step(realSeconds); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Frame();
  }
  /// How many events of `name` came, whose `key` field is `value` when given.
  int Count(const std::string& name, const char* key = nullptr, const std::string& value = {}) const {
    int n = 0;
    for (const auto& [ev, fields] : events)
      if (ev == name && (!key || fields.value(key, std::string()) == value)) ++n;
    return n;
  }
};

}  // namespace game::testing
