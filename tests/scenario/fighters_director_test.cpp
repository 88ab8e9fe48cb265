// The director's rules around the fighters, each in a real headless game.
// Slaps are resolved through OnHitHead, as the head's contact calls it, so
// the cases need no aiming.
#include <gtest/gtest.h>

#include "fighters_duel.h"
#include "game/combat/health_manager.h"
#include "game/presentation/slow_motion.h"
#include "game/progression/level.h"
#include "game/progression/level_manager.h"
#include "platform/log.h"

namespace scenario {
namespace {

using game::Character;

/// The player's slap of `grade` landing now.
void PlayerSlapLands(Duel& d, HitType grade) {
  // The force is KILL for every grade, yet damage still follows the grade. Slow motion is asked
  // for only on PERFECT.
  d.gm().Hit(game::SlapGrade{.hitType = grade, .hitForce = GameManager::HitForce::KILL,
                              .slowMotionOn = grade == HitType::PERFECT});
  // The hand's contact, as the head reports it (and guards against a second one).
  d.opponent().Head()->hit = true;
  // The slap is resolved inside this call, so callers can check health, result and events without
  // running a frame.
  d.gm().OnHitHead();
}

TEST(FightersDirector, PlayerDamageByGrade) {
  // Power 15 at level 0; the shipped multipliers are 2, 1.5 and 1.
  struct Case { HitType grade; int32_t damage; const char* sound; };
  // With power 15, 15 * 2 gives 30, 15 * 1.5 is 22.5 and comes out as 22, and 15 * 1 gives 15.
  // NONE does no damage.
  for (Case c : {Case{HitType::PERFECT, 30, "slap_perfect"}, Case{HitType::GREAT, 22, "slap_great"},
                 Case{HitType::GOOD, 15, "slap_okay"}, Case{HitType::NONE, 0, nullptr}}) {
    // In the power section, baseRewardCoins is the slap power at level 0, whatever its name
    // suggests. Fixing it here keeps the expected numbers independent of the shipped value.
    Duel d(1, {{"power", {{"baseRewardCoins", 15}}}});
    d.StartMatch();
    d.opponent().SetCurrentHp(100);
    // Counted before the slap, so the loop below looks only at sounds played from here on.
    const size_t sounds = d.Count("sound");
    PlayerSlapLands(d, c.grade);
    EXPECT_EQ(d.Events("slap").back()["damage"], c.damage);
    EXPECT_EQ(d.opponent().CurrentHp(), 100 - c.damage);
    std::vector<nlohmann::json> played = d.Events("sound");
    bool heard = false;
    for (size_t i = sounds; i < played.size(); ++i) heard |= c.sound && played[i]["clip"] == c.sound;
    EXPECT_EQ(heard, c.sound != nullptr) << static_cast<int>(c.grade);
  }
}

TEST(FightersDirector, KnockOutAtExactlyZeroAndNotAtOne) {
  for (int32_t extra : {0, 1}) {
    Duel d;
    d.StartMatch();
    // The damage is asked of the power manager, so the case holds whatever the tuning says.
    const int32_t dmg = d.gm().PowerManager()->PlayerSlapDamage(HitType::GOOD, GameManager::PlayerData().PowerLevel(), 0);
    // With extra 0 the slap takes health to exactly 0 and knocks out. With extra 1 a single point
    // is left and the fight goes on.
    d.opponent().SetCurrentHp(dmg + extra);
    PlayerSlapLands(d, HitType::GOOD);
    EXPECT_EQ(d.opponent().CurrentHp(), extra);
    EXPECT_EQ(d.Count("ko"), extra == 0 ? 1u : 0u) << "left at " << extra;
    EXPECT_EQ(d.opponent().fly, extra == 0);
  }
}

TEST(FightersDirector, AThrownHeadThatNeverReachesTheFloorStillEndsTheRound) {
  std::vector<std::string> log;
  // The sink writes to a local vector by reference, so it has to be removed before the test
  // returns.
  const int sink = pc::AddLogSink([&](std::string_view line) { log.emplace_back(line); });
  Duel d;
  d.StartMatch();
  // Nothing for the head to land on: it falls for ever, as one caught on the
  // table or thrown out of the room would never touch the floor.
  d.world().FindObject("Floor")->SetActive(false);
  d.opponent().SetCurrentHp(1);
  PlayerSlapLands(d, HitType::GOOD);
  ASSERT_EQ(d.Count("ko"), 1u);
  const double ko = d.world().time().time;
  ASSERT_TRUE(d.RunUntil(15, [&] {
    return d.gm().UIManager()->CurrentScreen() == game::UIManager::Screen::LEVEL_COMPLETE_PANEL;
  }));
  // The bound, then the ruler's measurement and its sequence.
  EXPECT_GT(d.world().time().time - ko, game::Head::kMaxFlightSeconds);
  EXPECT_EQ(d.Count("distance"), 1u);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("has not reached the floor") != std::string::npos;
  }));
  pc::RemoveLogSink(sink);
}

TEST(FightersDirector, PowerSlapKnocksOutAnyHealthAndWinningLevelTwoIsAChampionship) {
  Duel d;
  d.StartMatch();
  // Far more than a graded slap takes off, so only a rule that ignores the amount of health can
  // bring it to 0.
  d.opponent().SetCurrentHp(100000);
  const game::Stage* stage = d.gm().LevelManager()->currentStage();
  // Level 2 is the last of the shipped stage, so winning it gives CHAMPIONSHIP rather than
  // SUCCESS.
  d.gm().LevelManager()->SetCurrentLevel(game::LevelManager::FindLevelById(stage, 2));
  PlayerSlapLands(d, HitType::POWER_SLAP);
  EXPECT_EQ(d.opponent().CurrentHp(), 0);
  EXPECT_EQ(d.gm().result(), GameManager::Result::CHAMPIONSHIP);
  EXPECT_EQ(d.Events("ko").back()["completedLevel"], 2);
}

TEST(FightersDirector, AStageOfFourLevelsIsPlayedLevelByLevelAndWonAtItsLast) {
  nlohmann::json levels = nlohmann::json::array();
  // Characters 5 to 8 keep clear of 0, the player's own, which would be replaced as an opponent.
  for (int l = 0; l < 4; ++l) levels.push_back({{"id", l}, {"characterId", 5 + l}});
  // Replaces the stages with a single one, id 0, holding the four levels.
  Duel d(1, {{"stages", {{"stages", {{{"id", 0}, {"levels", levels}}}}}}});
  d.StartMatch();
  const struct {
    GameManager::Result result;
    // The label follows the place in the stage, not the level's number. The first level is ROUND
    // 1, the last is FINAL ROUND and both levels between them are ROUND 2, which is why that label
    // comes twice.
    const char* nextLabel;  // the round label once the next fight is set up
  } wins[] = {{GameManager::Result::SUCCESS, "ROUND 2"},
              {GameManager::Result::SUCCESS, "ROUND 2"},  // level 2 of 4 is no championship
              {GameManager::Result::SUCCESS, "FINAL ROUND"},
              {GameManager::Result::CHAMPIONSHIP, "ROUND 1"}};
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(d.gm().LevelManager()->currentLevel()->id, level);
    d.opponent().SetCurrentHp(1);
    const size_t savesBefore = d.Events("save").size();
    PlayerSlapLands(d, HitType::GOOD);
    EXPECT_EQ(d.gm().result(), wins[level].result);
    // Winning level 3 moves the record on to stage 1, though the table holds only stage 0. The
    // wins before it leave the stage at 0.
    EXPECT_EQ(GameManager::PlayerData().StageId(), level == 3 ? 1 : 0);
    // One save for the knock-out, holding the level it moved on to.
    ASSERT_EQ(d.Events("save").size(), savesBefore + 1);
    EXPECT_EQ(d.Events("save").back()["record"]["stageId"], level == 3 ? 1 : 0);
    d.Run(0.5f);
    // The first argument asks for a hard reset, with health and counters renewed, and the second
    // for the one-slap reward. The label is read only after this because the reset sets up the
    // next fight.
    d.gm().ResetPlayers(true, false);
    EXPECT_EQ(d.gm().UIManager()->levelTxt.text, wins[level].nextLabel);
  }
}

TEST(FightersDirector, PerfectKnockOutsInARowTurnOnPowerHitAndALandedSlapEndsIt) {
  Duel d;
  d.StartMatch();
  auto& record = GameManager::PlayerData();
  // Two perfect knock-outs raise the count to 1 and then 2. Power hit comes on when the fight
  // after the second is set up, not after the first.
  for (int round = 1; round <= 2; ++round) {
    d.opponent().SetCurrentHp(1);
    PlayerSlapLands(d, HitType::PERFECT);
    EXPECT_EQ(record.PerfectHitCount(), round);
    d.Run(0.5f);
    d.gm().ResetPlayers(true, false);
    EXPECT_EQ(d.player().powerHit, round == 2) << "after round " << round;
    // Hard reset: the player slaps first.
    EXPECT_TRUE(d.gm().MyTurn());
  }
  // A knock-out in power-hit mode ends it, in the saved record too: the next
  // fight starts without it. So does any slap that lands short of one.
  d.opponent().SetCurrentHp(1);
  PlayerSlapLands(d, HitType::PERFECT);
  EXPECT_FALSE(d.player().powerHit);
  // This was a third perfect knock-out in a row, but one made in power-hit mode sets the count to
  // 0 instead of 3.
  EXPECT_EQ(record.PerfectHitCount(), 0);
  EXPECT_EQ(d.Events("save").back()["record"]["perfectHitCount"], 0);
  d.Run(0.5f);
  d.gm().ResetPlayers(true, false);
  EXPECT_FALSE(d.player().powerHit);
  // The count is set by hand so that there is something to lose. The slap below is perfect but
  // leaves the opponent standing, and that alone clears it.
  record.SetPerfectHitCount(5);
  d.opponent().SetCurrentHp(100000);
  PlayerSlapLands(d, HitType::PERFECT);
  EXPECT_EQ(record.PerfectHitCount(), 0);
}

TEST(FightersDirector, SoftResetCarriesHealthAndCountersHardResetRenewsThem) {
  Duel d;
  d.StartMatch();
  const int32_t dmg = d.gm().PowerManager()->PlayerSlapDamage(HitType::GOOD, GameManager::PlayerData().PowerLevel(), 0);
  // The slap takes dmg off, leaving exactly 37, a value that neither a full renewal nor a
  // knock-out would give.
  d.opponent().SetCurrentHp(37 + dmg);
  // The counters get values that a fresh fighter would not have, so finding them after the rebuild
  // proves that they were carried over.
  d.opponent().hitsCount = 3;
  d.player().attempts = 4;
  d.player().hitsCount = 4;
  d.player().SetCurrentHp(20);
  PlayerSlapLands(d, HitType::GOOD);
  d.Run(1.2f);  // the rebuild a second after the slap
  EXPECT_EQ(d.opponent().CurrentHp(), 37);
  EXPECT_EQ(d.opponent().hitsCount, 3);
  EXPECT_EQ(d.player().attempts, 4);
  EXPECT_EQ(d.player().hitsCount, 4);
  EXPECT_EQ(d.player().CurrentHp(), 20);
  EXPECT_FALSE(d.gm().MyTurn()) << "the opponent slaps next";

  d.gm().ResetPlayers(true, false);
  const float aiHealth = d.gm().AIManager()->aiHealthLevel();
  // Renewed health is worked out from the current AI health level, so it is compared with the
  // manager's own figure and not a fixed number.
  EXPECT_EQ(d.opponent().CurrentHp(), d.gm().HealthManager()->TotalHP(aiHealth, true));
  EXPECT_EQ(d.player().CurrentHp(), d.gm().PlayerMaxHealth());
  EXPECT_EQ(d.opponent().hitsCount, 0);
  EXPECT_EQ(d.player().attempts, 0);
}

TEST(FightersDirector, OneSlapRewardGivesATenthOfHealthAndTheOpponentItsLastHealth) {
  Duel d;
  d.StartMatch();
  const int32_t dmg = d.gm().PowerManager()->PlayerSlapDamage(HitType::GOOD, GameManager::PlayerData().PowerLevel(), 0);
  d.opponent().SetCurrentHp(25 + dmg);
  PlayerSlapLands(d, HitType::GOOD);  // the opponent keeps 25
  d.Run(1.2f);
  // Stands for a lost fight: the reward has to lift the player from 0.
  d.player().SetCurrentHp(0);
  // A soft reset with the reward: the opponent keeps the 25 it was left with, while the player
  // gets a tenth of full health.
  d.gm().ResetPlayers(false, true);
  EXPECT_EQ(d.opponent().CurrentHp(), 25);
  // The fraction is dropped, so a full health of 105 would give 10.
  EXPECT_EQ(d.player().CurrentHp(), static_cast<int32_t>(static_cast<float>(d.gm().PlayerMaxHealth()) * 0.1f));
  EXPECT_TRUE(d.player().oneSlap);
}

TEST(FightersDirector, OpponentFallsBackToTheLastOtherCharacter) {
  struct Case { int32_t characterId; int32_t expected; };
  // The player is character 0; 9 is the last one of the catalogue.
  for (Case c : {Case{5, 5}, Case{0, 9}, Case{42, 9}}) {
    // 5 is used as it stands. 0 is the player's own character and 42 is not in the catalogue, so
    // both give way to 9.
    Duel d;
    d.StartMatch();
    game::Level level{.id = 0, .characterId = c.characterId, .noOfHitsToKill = 0};
    d.gm().LevelManager()->SetCurrentLevel(&level);
    d.gm().ResetPlayers(true, false);
    EXPECT_EQ(d.opponent().ID(), c.expected) << "level character " << c.characterId;
    // The manager holds a pointer to a local level, which is destroyed before d, so the pointer is
    // cleared first.
    d.gm().LevelManager()->SetCurrentLevel(nullptr);
  }
}

TEST(FightersDirector, OpponentSlapIsHalvedByTheHelmetAndPausedTurnsResume) {
  Duel d;
  d.StartMatch();
  d.PlayerTurn(HitType::NONE);  // a miss hands the turn over
  ASSERT_TRUE(d.RunUntil(3, [&] { return !d.gm().MyTurn(); }));
  // The helmet button holds the turn while its video plays.
  EXPECT_TRUE(d.gm().PauseOpponentHit());
  // The turn is already held, so a second request is refused.
  EXPECT_FALSE(d.gm().PauseOpponentHit());
  d.Run(5);
  EXPECT_EQ(d.Count("slap"), 0u) << "a paused turn stays paused until resumed";
  d.player().shieldOn = true;
  d.gm().ResumeOpponentHit();
  nlohmann::json slap = d.WaitFor("slap", 6);
  ASSERT_FALSE(slap.is_null());
  // The test does not choose the opponent's grade, so it is read back from the event to work out
  // the damage expected.
  HitType grade = HitType::NONE;
  for (HitType t : {HitType::PERFECT, HitType::GREAT, HitType::GOOD})
    if (slap["hitType"] == (t == HitType::PERFECT ? "PERFECT" : t == HitType::GREAT ? "GREAT" : "GOOD")) grade = t;
  const int32_t full = d.gm().PowerManager()->OpponentSlapDamage(grade, d.gm().AIManager()->aiPowerLevel(), false);
  // Half of the full damage with the fraction dropped: 15 would give 7.
  EXPECT_EQ(slap["damage"], static_cast<int32_t>(static_cast<float>(full) * 0.5f));

  // A helmet never earned still lets the opponent slap, without the shield.
  ASSERT_TRUE(d.RunUntil(6, [&] { return d.gm().player() && d.gm().player()->canHit; }));
  d.PlayerTurn(HitType::NONE);
  ASSERT_TRUE(d.RunUntil(3, [&] { return !d.gm().MyTurn(); }));
  ASSERT_TRUE(d.gm().PauseOpponentHit());
  // Switched on by hand, so the check below proves that resuming without the shield takes it away.
  d.player().shieldOn = true;
  d.gm().ResumeOpponentHitWithoutShield();
  EXPECT_FALSE(d.player().shieldOn);
  EXPECT_FALSE(d.WaitFor("slap", 6).is_null());
}

TEST(FightersDirector, SlowMotionRunsThreeRealSecondsAndLeavesAForeignScaleAlone) {
  Duel d;
  d.StartMatch();
  game::SlowMotion& slow = *d.gm().SlowMotion();
  // Both clocks are noted, because slow motion lasts by real time while game time runs at a tenth
  // of the speed.
  const double game0 = d.world().time().time, real0 = d.world().time().realtime;
  bool ended = false;
  slow.Apply([&] { ended = true; });
  EXPECT_FLOAT_EQ(d.world().time().timeScale, 0.1f);
  // The fixed step shrinks with the scale, from 0.02 to 0.002, so physics keeps the same number of
  // steps per real second.
  EXPECT_FLOAT_EQ(d.world().time().fixedDeltaTime, 0.002f);
  ASSERT_TRUE(d.RunUntil(4, [&] { return ended; }));
  EXPECT_NEAR(d.world().time().realtime - real0, 3.0, 0.05);
  // Three real seconds at a scale of 0.1 make 0.3 seconds of game time.
  EXPECT_NEAR(d.world().time().time - game0, 0.3, 0.02);
  EXPECT_FLOAT_EQ(d.world().time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(d.world().time().fixedDeltaTime, 0.02f);

  d.world().SetTimeScale(0.5f);
  // The scale is already 0.5, so Apply leaves it there instead of setting 0.1. When its time is up
  // the scale goes to 1, not back to 0.5. An empty callback is accepted.
  slow.Apply(nullptr);
  EXPECT_FLOAT_EQ(d.world().time().timeScale, 0.5f);
  d.Run(3.1f);
  EXPECT_FLOAT_EQ(d.world().time().timeScale, 1.0f);
}

TEST(FightersDirector, CameraReachesThePlayerViewOnlyAfterItsDelayAndMove) {
  Duel d;
  d.StartMatch();
  pc::Transform& cam = d.gm().mainCamera()->transform();
  const pc::Vec3 start = cam.Position();
  d.gm().PlayBendAnimation();
  // The runs add up: at 0.95 s the camera has not moved, at 1.25 s it is still on its way, and by
  // 1.6 s it has arrived and the player may slap.
  d.Run(0.95f);
  EXPECT_EQ(cam.Position(), start) << "nothing moves during the delay";
  EXPECT_FALSE(d.player().canHit);
  d.Run(0.3f);
  EXPECT_FALSE(d.player().canHit) << "mid-move";
  d.Run(0.35f);
  EXPECT_TRUE(d.player().canHit);
  // The position is compared within a thousandth, since the end of a move need not match to the
  // last bit.
  EXPECT_NEAR(pc::Vec3::Distance(cam.Position(), {-7.22f, 3.26f, -6.79f}), 0, 1e-3);
  EXPECT_EQ(d.Events("camera").back()["view"], "PLAYER");
}

}  // namespace
}  // namespace scenario
