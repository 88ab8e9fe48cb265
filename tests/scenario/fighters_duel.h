#pragma once
// The whole headless game in this process, driven through the director's
// entry points the way the in-match screen drives them, with the trace kept.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/clocks.h"
#include "engine/core/diagnostics.h"
#include "game/combat/ai_manager.h"
#include "game/combat/power_manager.h"
#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/match/head.h"
#include "game/ui/base_screen.h"
#include "game/ui/ui_manager.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "run_program.h"

namespace scenario {

using game::GameManager;
using HitType = GameManager::HitType;

class Duel {
 public:
  explicit Duel(uint64_t seed = 1, const nlohmann::json& sceneOverride = nullptr) {
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) {
      nlohmann::json e = fields;
      e["ev"] = std::string(name);
      e["t"] = world_ ? world_->time().time : 0.0;
      trace.push_back(std::move(e));
    });
    app::CreateBackends(backends_, true, seed, dir_.Path());
    world_ = std::make_unique<pc::World>(backends_.services);
    app::AttachBackends(backends_, *world_);
    pc::SceneData data = pc::SceneData::Load(std::string(PALMCLASH_ASSETS_DIR) + "/scene");
    if (!sceneOverride.is_null()) data.Merge(sceneOverride);
    app::BuildGame(*world_, data);
  }
  ~Duel() {
    world_.reset();
    pc::ClearTraceSink();
  }

  pc::World& world() { return *world_; }
  /// Puts `ads` (a test double; must outlive the duel) in place of the run's ad network.
  void UseAds(pc::Ads* ads) { backends_.services.ads = ads; }
  /// Moves the run's UTC clock on, as time away from the game would.
  void AdvanceClock(double seconds) { backends_.manualClock->Advance(seconds); }
  GameManager& gm() { return *GameManager::Instance(); }
  game::Character& player() { return *gm().player(); }
  game::Character& opponent() { return *gm().opponent(); }

  void Run(float seconds) {
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) world_->Step(1.0f / 60.0f);
  }
  /// Steps until `done` holds (true) or `seconds` of real time pass (false).
  bool RunUntil(float seconds, const std::function<bool()>& done) {
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      world_->Step(1.0f / 60.0f);
    }
    return done();
  }

  /// Past the splash and the home screen, into the match.
  void StartMatch() {
    RunUntil(10, [&] { return gm().UIManager()->CurrentScreen() == game::UIManager::Screen::HOME_PANEL; });
    gm().UIManager()->SwitchScreen(game::UIManager::Screen::GAME_PLAY_PANEL);
    gm().StartGame();
  }

  /// The player's turn as the meter plays it: lean-in, wait for the camera,
  /// then a slap of `grade` (a tap off the head for NONE).
  void PlayerTurn(HitType grade) {
    if (!gm().player()->canHit) {
      if (gm().phase() != GameManager::Phase::Exchange) gm().PlayBendAnimation();
      RunUntil(4, [&] { return gm().player() && gm().player()->canHit; });
    }
    game::Character& p = player();
    p.canHit = false;
    ++p.hitsCount;
    ++p.attempts;
    if (grade == HitType::NONE) {
      gm().Miss();
      return;
    }
    auto force = grade == HitType::GREAT ? GameManager::HitForce::HIGH
                 : grade == HitType::GOOD ? GameManager::HitForce::MEDIUM : GameManager::HitForce::KILL;
    bool perfect = grade == HitType::PERFECT || grade == HitType::POWER_SLAP || grade == HitType::ONE_SLAP;
    gm().Hit(game::SlapGrade{.hitType = grade, .hitForce = force, .hitSpotDistance = 0.1f, .slowMotionOn = perfect});
  }

  /// Trace events named `ev`, in order.
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
      if (e["ev"] == ev) out.push_back(e);
    return out;
  }
  size_t Count(const std::string& ev) const { return Events(ev).size(); }
  /// Runs until a new `ev` event arrives; returns it (null on time-out).
  nlohmann::json WaitFor(const std::string& ev, float seconds) {
    size_t before = Count(ev);
    if (!RunUntil(seconds, [&] { return Count(ev) > before; })) return nullptr;
    return Events(ev).back();
  }

  std::vector<nlohmann::json> trace;

 private:
  TempFolder dir_;
  app::Backends backends_;
  std::unique_ptr<pc::World> world_;
};

}  // namespace scenario
