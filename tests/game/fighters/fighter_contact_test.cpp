#include <gtest/gtest.h>

#include "fighter_fixture.h"

namespace game {
namespace {

using testing::FighterScene;
using Anim = Character::CharacterAnimation;

// Every pairing the game can make must land: a small fighter slapping a big
// one across the table, and back. The player is the default character or a
// gift one; anybody can be the opponent.
TEST(FighterContact, SlapReachesTheBentCheekForEveryPairing) {
  const std::vector<std::string> players{"Rookie", "Brick", "Duchess", "Moose", "Pepper"};
  const std::vector<std::string> names{"Rookie", "Brick", "Duchess", "Moose", "Pepper",
                                       "Tank",   "Granny", "Viking", "Chef",   "Boxer"};
  for (const std::string& me : players)
  for (const std::string& other : names) {
    for (bool playerSlaps : {true, false}) {
      FighterScene s;
      Character& player = s.Spawn(me, true);
      Character& opp = s.Spawn(other, false);
      Character& slapper = playerSlaps ? player : opp;
      Character& victim = playerSlaps ? opp : player;
      bool hit = false;
      victim.Head()->onHeadHitEvent.AddListener([&] { hit = true; });
      s.Run(0.5f);
      victim.PlayAnimation(Anim::BEND);
      s.Run(1.0f);
      slapper.PlayAnimation(Anim::PERFECT_HIT);
      float minDist = 1e9f;
      s.RunUntil(1.3f, [&] {
        pc::Vec3 hand = slapper.Puppet()->MuscleFor("RightHand")->transform().Position();
        minDist = std::min(minDist, pc::Vec3::Distance(hand, victim.Head()->HitSpot()));
        return hit;
      });
      EXPECT_TRUE(hit) << other << (playerSlaps ? " slapped by " : " slapping ") << me << ", closest " << minDist;
    }
  }
}

}  // namespace
}  // namespace game
