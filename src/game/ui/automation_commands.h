#pragma once
// Script commands and the built-in bot that play the meter and answer alerts
// through the same taps a player makes.
#include <optional>
#include <string>
#include <vector>

#include "game/ui/bot_buttons.h"
#include "platform/scene.h"

namespace game {

class UIManager;

/// Registers {"slap": [dx, dy]}, {"slap": "miss"} and {"alert": "OK" |
/// "dismiss"}, and, with --autoplay N, adds the bot (playing by --bot-policy) to the scene.
void RegisterScreenAutomation(pc::World& world, UIManager& ui);

/// The built-in player: taps through the screens, stops the meter near the
/// sweet spot (how near: the run's bot skill), presses the round end screen's
/// and the popups' buttons by its policy, and quits once the round end screen
/// has shown `rounds` times. It decides before each frame, as the platform's
/// input does, so its taps reach the game like a finger's. It also keeps
/// watch: when no round ends for kStuckSeconds of play (paused time does not
/// count), the game is stuck, and it says so in the automation's bot report,
/// which ends the run as a failure.
class AutoPlayer : public pc::System {
 public:
  /// A round takes under a minute, even for a bot that misses half its slaps.
  static constexpr float kStuckSeconds = 300;

  AutoPlayer(int rounds, float skill, bot_buttons::Policy policy) : rounds_(rounds), skill_(skill), policy_(policy) {}
  void PollEvents(pc::World& world) override;
  int RoundsSeen() const { return seen_; }

 private:
  pc::World* world_ = nullptr;
  int rounds_;
  float skill_;
  bot_buttons::Policy policy_;
  int seen_ = 0;
  std::optional<int> lastScreen_;
  bool released_ = true;
  float cooldown_ = 0;
  float aimOffset_ = 0;
  bool aimChosen_ = false;
  bot_buttons::Visit visit_;
  std::string lastPressed_;
  float sinceRoundEnd_ = 0;
  /// Counts the play since the last round end; false once the game is stuck.
  bool Watch(float dt);
  void Tap(pc::Vec2 screen);
  bool TapNamed(const char* name);
  bool upgradeTried_ = false;
  /// Presses the button the policy picks among `candidates` that a tap would
  /// reach; false when none is up.
  bool PressByPolicy(const std::vector<bot_buttons::Candidate>& candidates);
};

/// Keeps the bot in the frame loop for as long as its object lives.
class AutoPlayerHost : public pc::Component {
 public:
  AutoPlayerHost(int rounds, float skill, bot_buttons::Policy policy) : bot_(rounds, skill, policy) {}
  void Awake() override { world().AddSystem(&bot_); }
  void OnDestroy() override { world().RemoveSystem(&bot_); }
  const AutoPlayer& bot() const { return bot_; }

 private:
  AutoPlayer bot_;
};

}  // namespace game
