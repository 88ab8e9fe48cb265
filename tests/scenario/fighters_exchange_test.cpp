// Whole exchanges in the headless game: real fighters, physics contacts and
// animation, driven through the director the way the in-match screen does.
#include <gtest/gtest.h>

#include "fighters_duel.h"
#include "game/combat/health_manager.h"
#include "game/match/ruler.h"
#include "game/presentation/table.h"
#include "game/progression/level_manager.h"
#include "game/shared/number_format.h"
#include "game/shared/numeric.h"

namespace scenario {
namespace {

using game::Character;
using Screen = game::UIManager::Screen;

TEST(FightersExchange, SlapsLandByContactTurnsPassAndAKnockOutEndsInTheRuler) {
  Duel d;
  d.StartMatch();
  ASSERT_TRUE(d.gm().MyTurn());

  // The player's GREAT slap: damage by grade, landing through the hand's contact.
  const int32_t oppHp = d.opponent().CurrentHp();
  const int32_t expected = d.gm().PowerManager()->PlayerSlapDamage(HitType::GREAT, GameManager::PlayerData().PowerLevel(), oppHp);
  d.PlayerTurn(HitType::GREAT);
  nlohmann::json slap = d.WaitFor("slap", 3);
  ASSERT_FALSE(slap.is_null()) << "the slap never reached the opponent's head";
  EXPECT_EQ(slap["by"], "player");
  EXPECT_EQ(slap["hitType"], "GREAT");
  EXPECT_EQ(slap["damage"], expected);
  EXPECT_EQ(slap["hp"], oppHp - expected);

  // The turn passes: the opponent's slap is graded by its plan after it lands.
  nlohmann::json back = d.WaitFor("slap", 10);
  ASSERT_FALSE(back.is_null()) << "the opponent never slapped";
  EXPECT_EQ(back["by"], "opponent");
  EXPECT_FALSE(d.gm().MyTurn());
  // Rebuilt fighters carry the opponent's health across.
  ASSERT_TRUE(d.RunUntil(6, [&] { return d.gm().player()->canHit; })) << "the turn never came back";
  EXPECT_EQ(d.opponent().CurrentHp(), oppHp - expected);

  // A power slap knocks out whatever the health: the head flies, lands, the ruler measures it.
  const int32_t level = d.gm().LevelManager()->currentLevel()->id;
  d.PlayerTurn(HitType::POWER_SLAP);
  nlohmann::json ko = d.WaitFor("ko", 3);
  ASSERT_FALSE(ko.is_null());
  EXPECT_EQ(ko["who"], "opponent");
  EXPECT_EQ(ko["completedLevel"], level);
  EXPECT_EQ(ko["result"], "SUCCESS");
  game::Head* head = d.opponent().Head();
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->flying());
  EXPECT_FALSE(d.opponent().IsAlive());

  // It flies in one piece: the head stays on the shoulders and the hand on
  // the arm until it lands.
  pc::Puppet* body = d.opponent().Puppet();
  auto apart = [&](const char* a, const char* b) {
    return pc::Vec3::Distance(body->MuscleFor(a)->transform().Position(), body->MuscleFor(b)->transform().Position());
  };
  const float headToChest = apart("Head", "Chest"), handToChest = apart("RightHand", "Chest");
  float worstHead = 0, worstHand = 0;
  size_t distances = d.Count("distance");
  d.RunUntil(20, [&] {
    worstHead = std::max(worstHead, apart("Head", "Chest"));
    return d.Count("distance") > distances;
  });
  EXPECT_LT(worstHead, headToChest + 0.5f);
  EXPECT_LT(worstHand, std::max(handToChest, 1.8f) + 0.5f);
  nlohmann::json dist = d.Count("distance") > distances ? d.Events("distance").back() : nlohmann::json();
  ASSERT_FALSE(dist.is_null()) << "the head never landed on the floor";
  EXPECT_FALSE(head->flying());
  const int32_t value = dist["value"];
  EXPECT_GT(value, 50) << "a power slap throws far";
  EXPECT_FALSE(d.gm().UIManager()->distText.active) << "the board shows the number, the read-out goes";
  game::Ruler* ruler = d.gm().scene().ruler;
  EXPECT_TRUE(ruler->gameObject().ActiveSelf());
  EXPECT_EQ(ruler->meterTxt.text(), game::FormatNumber(value, "000"));
  EXPECT_TRUE(ruler->bestTxt.active());

  ASSERT_TRUE(d.RunUntil(6, [&] { return d.gm().UIManager()->CurrentScreen() == Screen::LEVEL_COMPLETE_PANEL; }));
  auto screens = d.Events("screen");
  EXPECT_EQ(screens.back()["name"], "LEVEL_COMPLETE_PANEL");
  EXPECT_EQ(d.gm().completedLevel(), level);
  // A won round below the championship: the table goes, the player celebrates facing the camera.
  d.Run(0.5f);
  EXPECT_FALSE(d.gm().scene().table->gameObject().ActiveSelf());
  const int win = d.player().animator()->GetInteger("animation");
  EXPECT_GE(win, Character::kFirstWinAnimation);
  EXPECT_LE(win, Character::kLastWinAnimation);
  EXPECT_EQ(d.Events("camera").back()["view"], "WIN");
  EXPECT_NEAR(d.player().transform().Forward().z, -1, 1e-3) << "turned to the camera";
}

TEST(FightersExchange, PlayerKnockOutThrowsThePlayerBackAndOpensTheRoundEnd) {
  Duel d;
  d.StartMatch();
  const int32_t levelBefore = d.gm().LevelManager()->currentLevel()->id;
  nlohmann::json ko;
  // The player keeps missing; one health point goes with the first slap that lands.
  for (int turn = 0; turn < 8 && ko.is_null(); ++turn) {
    d.player().SetCurrentHp(1);
    d.PlayerTurn(HitType::NONE);
    GameManager::PlayerData().SetPerfectHitCount(1);  // the miss cleared it; the knock-out must leave it
    size_t slaps = d.Count("slap");
    if (!d.RunUntil(12, [&] { return d.Count("slap") > slaps || d.Count("ko") > 0; })) break;
    if (d.Count("ko") > 0) ko = d.Events("ko").back();
    else d.RunUntil(6, [&] { return d.gm().player() && d.gm().player()->canHit; });
  }
  ASSERT_FALSE(ko.is_null()) << "the opponent never landed a slap";
  EXPECT_EQ(ko["who"], "player");
  EXPECT_EQ(ko["result"], "FAILED");
  EXPECT_EQ(d.gm().result(), GameManager::Result::FAILED);
  EXPECT_FALSE(d.player().IsAlive());
  d.Run(0.2f);
  pc::RigidBody* hips = d.player().Puppet()->RootBody();
  EXPECT_LT(hips->Velocity().z, -1.0f) << "thrown backwards, away from the table";
  EXPECT_NE(d.gm().UIManager()->CurrentScreen(), Screen::LEVEL_COMPLETE_PANEL);
  ASSERT_TRUE(d.RunUntil(2.5f, [&] { return d.gm().UIManager()->CurrentScreen() == Screen::LEVEL_COMPLETE_PANEL; }));
  EXPECT_EQ(d.gm().LevelManager()->currentLevel()->id, levelBefore);
  EXPECT_EQ(GameManager::PlayerData().PerfectHitCount(), 1);
}

// One round, first tap to round end, twice with the same seed.
std::vector<nlohmann::json> PlayRound(uint64_t seed) {
  Duel d(seed);
  d.StartMatch();
  for (int turn = 0; turn < 40 && d.Count("ko") == 0; ++turn) {
    d.PlayerTurn(turn % 3 == 0 ? HitType::GOOD : HitType::PERFECT);
    d.RunUntil(15, [&] { return d.Count("ko") > 0 || (d.gm().player() && d.gm().player()->canHit); });
  }
  d.RunUntil(25, [&] { return d.gm().UIManager()->CurrentScreen() == Screen::LEVEL_COMPLETE_PANEL; });
  // Each run saves into its own temporary folder.
  for (auto& e : d.trace) e.erase("path");
  return d.trace;
}

TEST(FightersExchange, SameSeedSameRound) {
  std::vector<nlohmann::json> a = PlayRound(11);
  std::vector<nlohmann::json> b = PlayRound(11);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "event " << i;
  size_t kos = 0, slaps = 0, roundEnds = 0;
  for (const auto& e : a) {
    kos += e["ev"] == "ko";
    slaps += e["ev"] == "slap";
    roundEnds += e["ev"] == "screen" && e["name"] == "LEVEL_COMPLETE_PANEL";
  }
  EXPECT_EQ(kos, 1u);
  EXPECT_GE(slaps, 2u);
  EXPECT_EQ(roundEnds, 1u);
}

}  // namespace
}  // namespace scenario
