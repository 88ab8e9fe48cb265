#pragma once
// Script commands and the built-in bot that play the meter and answer alerts
// through the same taps a player makes.
#include "platform/scene.h"

namespace game {

class UIManager;

/// Registers {"slap": [dx, dy]}, {"slap": "miss"} and {"alert": "OK" |
/// "dismiss"}, and, with --autoplay N, adds the bot to the scene.
void RegisterScreenAutomation(pc::World& world, UIManager& ui);

/// The built-in player: taps through the screens, stops the meter near the
/// sweet spot (how near: the run's bot skill) and quits once the round end
/// screen has shown `rounds` times. It decides before each frame, as the
/// platform's input does, so its taps reach the game like a finger's.
class AutoPlayer : public pc::System {
 public:
  AutoPlayer(int rounds, float skill) : rounds_(rounds), skill_(skill) {}
  void PollEvents(pc::World& world) override;
  int RoundsSeen() const { return seen_; }

 private:
  pc::World* world_ = nullptr;
  int rounds_;
  float skill_;
  int seen_ = 0;
  bool onRoundEnd_ = false;
  bool released_ = true;
  float cooldown_ = 0;
  float aimOffset_ = 0;
  bool aimChosen_ = false;
  float roundEndWait_ = 0;
  void Tap(pc::Vec2 screen);
  bool TapNamed(const char* name);
};

/// Keeps the bot in the frame loop for as long as its object lives.
class AutoPlayerHost : public pc::Component {
 public:
  AutoPlayerHost(int rounds, float skill) : bot_(rounds, skill) {}
  void Awake() override { world().AddSystem(&bot_); }
  void OnDestroy() override { world().RemoveSystem(&bot_); }
  const AutoPlayer& bot() const { return bot_; }

 private:
  AutoPlayer bot_;
};

}  // namespace game
