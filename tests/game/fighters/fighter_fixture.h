/*
 * Builds a small physics world from the shipped character and animation assets, so that tests can
 * spawn fighters and step time by hand. Constructing a FighterScene wires the services, installs
 * physics and lays the floor; Spawn then adds fighters, and Run or RunUntil advances the world in
 * steps of a sixtieth of a second. Spawned characters belong to the world, so references to them
 * must not outlive the scene.
 */
#pragma once
// Two real fighters on a floor, with physics and animation, and no director.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "game/match/character.h"
#include "game/match/character_template.h"
#include "game/match/fighter_rig.h"
#include "game/match/head.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/storage.h"

namespace game::testing {

inline std::string AssetsDir() { return PALMCLASH_ASSETS_DIR; }

/// Reads a character file straight from the assets.
inline CharacterTemplate ReadTemplate(pc::Storage& storage, const std::string& name) {
  std::string path = AssetsDir() + "/characters/" + name + ".json";
  auto text = storage.ReadFile(path);
  auto json = pc::ParseJsonLimited(text.value());
  // The node only points at the parsed json, which therefore has to stay alive until the load
  // returns. The path goes along so that errors can name the file.
  return LoadCharacterTemplate(pc::DataNode(&*json, path, ""));
}

struct FighterScene {
  // Members are destroyed in reverse order, so the world goes before the services, physics, random
  // source and storage it was set up with. Keep it declared after them.
  pc::FileStorage storage{pc::FileStorageOptions{.dataDir = std::filesystem::temp_directory_path().string() + "/palmclash_fighters"}};
  pc::SeededRandom random{7};
  pc::Physics physics;
  pc::Services services;
  std::unique_ptr<pc::World> world;
  std::shared_ptr<const pc::AnimatorController> controller;

  FighterScene() {
    services.random = &random;
    services.storage = &storage;
    world = std::make_unique<pc::World>(services);
    physics.Install(*world);
    controller = LoadFighterController(storage, AssetsDir() + "/animation/fighter.json");
    pc::SceneObject& floor = world->CreateObject("Floor");
    floor.SetTag("Floor");
    // The box is 1 high, so its centre sits half a unit down and its top lies at -2.57, the height
    // at which the player's root is placed.
    floor.transform().SetPosition({0, -2.57f - 0.5f, 0});
    floor.AddComponent<pc::BoxCollider>(pc::BoxCollider::Def{.size = {400, 1, 400}});
  }

  /// Builds `name` at the player's spot, or at its own spot as the opponent.
  Character& Spawn(const std::string& name, bool asPlayer) {
    CharacterTemplate t = ReadTemplate(storage, name);
    pc::SceneObject& root = BuildFighter(*world, nullptr, t, controller);
    if (asPlayer) {
      root.transform().SetPosition({-1.84f, -2.57f, 0});
      root.transform().SetEulerAngles({0, 90, 0});
    } else {
      root.transform().SetPosition(t.position);
      root.transform().SetEulerAngles(t.rotation);
    }
    // The Character sits on the "Player" child, while position and rotation belong to the root.
    Character* c = root.transform().Find("Player")->object().GetComponent<Character>();
    c->SetIsPlayer(asPlayer);
    c->Init(100, 10);
    return *c;
  }

  void Run(float seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame, so a product just under a whole
    // number loses no step: 0.5 s gives 30 frames.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) world->Step(1.0f / 60.0f);
  }
  /// Steps until `done` holds or `seconds` pass; true when it held.
  template <class F>
  bool RunUntil(float seconds, F done) {
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      world->Step(1.0f / 60.0f);
      // Asked after each step, so a condition that already holds still costs one frame.
      if (done()) return true;
    }
    return false;
  }
};

}  // namespace game::testing
