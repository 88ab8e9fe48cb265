// The game's loops played by the headless program through real buttons
// only: a championship won to the next one, losses in rounds 2 and 3, a win
// streak's box, the idle earnings after time away; and the bot playing 50
// rounds in each game mode by each policy.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"

namespace scenario {
namespace {

/// Fights that end on one landed slap (either way) and short waits, so a
/// scripted round is seconds; the opponent never misses.
nlohmann::json QuickFights(const char* mode = "NORMAL", int slapRework = 0) {
  nlohmann::json rounds = nlohmann::json::array();
  for (int id = 0; id < 3; ++id) rounds.push_back({{"id", id}, {"mh", 0}, {"goh", 100}, {"grh", 0}, {"ph", 0}});
  nlohmann::json many = 60;
  return {{"game", {{"gameMode", mode}, {"slapRework", slapRework}}},
          {"power",
           {{"playerGoodHitMultiplier", many}, {"playerGreatHitMultiplier", many}, {"playerPerfectHitMultiplier", many},
            {"enemyOkayHitMultiplier", many}, {"enemyGoodHitMultiplier", many}, {"enemyGreatHitMultiplier", many},
            {"enemyPerfectHitMultiplier", many}}},
          {"ai", {{"aiStageConfigs", {{{"id", 1000}, {"aiRoundConfigs", rounds}}}}}},
          {"ads", {{"noThxDelay", 0.5}, {"oppTurnDelay", 0.5}}}};
}

struct Played {
  ProgramRun run;
  std::vector<nlohmann::json> trace;
  nlohmann::json Final() const { return trace.empty() ? nlohmann::json{} : trace.back()["player"]; }
  /// Every coin granted or spent by the loop, by reason, in order (the coins
  /// of spectators a throw knocked over aside: CrowdCoins).
  std::vector<std::pair<std::string, int>> Coins() const {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : EventsNamed(trace, "coins"))
      if (e["reason"] != "crowd") out.emplace_back(e["reason"], e["delta"]);
    return out;
  }
  int CrowdCoins() const {
    int coins = 0;
    for (const auto& e : EventsNamed(trace, "coins"))
      if (e["reason"] == "crowd") coins += e["delta"].get<int>();
    return coins;
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const auto& e : EventsNamed(trace, "popup"))
      if (e["name"] == "round_end" && e["event"] == "open") out.push_back(e["label"]);
    return out;
  }
};

Played Play(TempFolder& dir, const std::vector<std::string>& script, const nlohmann::json& override,
            const std::string& save = {}) {
  std::string text;
  for (const auto& line : script) text += line + "\n";
  if (!save.empty()) {
    std::filesystem::create_directories(dir.File("data"));
    dir.Write("data/palmclash.dat", save);
  }
  Played p;
  p.run = RunProgram({"--headless", "--data-dir", dir.File("data"), "--script", dir.Write("run.jsonl", text),
                      "--scene-override", dir.Write("override.json", override.dump()), "--trace", dir.File("trace.jsonl"),
                      "--max-seconds", "400"},
                     dir.Path());
  p.trace = ReadJsonLines(dir.File("trace.jsonl"));
  return p;
}

// A round played by the script: the first tap, one slap at the sweet spot
// (or one off the head), and the round end screen.
const std::string kWin = R"({"slap": [0, 0]})";
const std::string kMiss = R"({"slap": "miss"})";
const std::string kRoundEnd = R"({"wait_screen": "LEVEL_COMPLETE_PANEL"})";
std::string Click(const std::string& name) { return R"({"click": ")" + name + R"("})"; }

TEST(LoopsRun, ANormalChampionshipWonFromRoundOneIntoTheNextStage) {
  TempFolder dir;
  auto p = Play(dir,
                {R"({"wait_screen": "HOME_PANEL"})", Click("StartButton"),
                 kWin, kRoundEnd, Click("RetryButton"),                       // the tutorial round
                 kWin, kRoundEnd, Click("RetryButton"),                       // round 2
                 kWin, kRoundEnd, Click("GiftNoThanksButton"),                // round 3: the gift
                 Click("SummaryNoThanksButton"), Click("RetryButton"),        // the summary pays
                 R"({"wait_event": "phase"})", R"({"wait_event": "theme"})",  // the next arena comes alive
                 R"({"quit": true})"},
                QuickFights());
  ASSERT_EQ(p.run.exitStatus, 0) << p.run.stderrText;
  EXPECT_EQ(p.Labels(), (std::vector<std::string>{"NEXT ROUND", "NEXT ROUND", "NEXT CHAMPIONSHIP"}));
  // Each knock-out was perfect: 30+40, 40+40, 50+40, paid once, at the end.
  EXPECT_EQ(p.Coins(), (std::vector<std::pair<std::string, int>>{{"summary", 240}}));
  EXPECT_EQ(p.Final()["coins"], 240 + p.CrowdCoins());
  EXPECT_EQ(p.Final()["stageId"], 1);
  EXPECT_EQ(p.Final()["levelId"], 0);
  EXPECT_EQ(p.Final()["round1VitoryPoints"], 0) << "the summary cleared the rounds";
  EXPECT_EQ(EventTexts(p.trace, "screen", "name").back(), "GAME_PLAY_PANEL");
  // NEXT CHAMPIONSHIP: the next arena loads, the fight is set under the
  // fader's cover, and the arena comes alive before it lifts.
  std::vector<std::string> order;
  for (const auto& e : p.trace) {
    if (e["ev"] == "theme") order.push_back(e["state"].get<std::string>() + " " + e["environment"].get<std::string>());
    if (e["ev"] == "popup" && e["name"] == "round_end" && e["event"] == "close" && e["nextChampionship"] == true)
      order.push_back("next championship");
    if (e["ev"] == "phase" && e["name"] == "WAITING_FOR_FIRST_TAP") order.push_back("fight");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"loading Beach", "active Beach", "fight", "fight", "fight",
                                             "next championship", "loading Gym", "fight", "active Gym"}));
}

TEST(LoopsRun, ALossInRoundTwoPaysRoundOnesPointsWithTheLosersAndRestartsTheStage) {
  TempFolder dir;
  auto p = Play(dir,
                {R"({"wait_screen": "HOME_PANEL"})", Click("StartButton"), kWin, kRoundEnd, Click("RetryButton"),
                 kMiss, kRoundEnd, Click("OneSlapNoThanksButton"), Click("RetryButton"),
                 R"({"wait_screen": "GAME_PLAY_PANEL"})", R"({"quit": true})"},
                QuickFights("NORMAL", 1));
  ASSERT_EQ(p.run.exitStatus, 0) << p.run.stderrText;
  EXPECT_EQ(p.Labels(), (std::vector<std::string>{"NEXT ROUND", "RETRY"}));
  EXPECT_EQ(p.Coins(), (std::vector<std::pair<std::string, int>>{{"consolation", 45}}));
  EXPECT_EQ(p.Final()["levelId"], 0) << "the championship starts again";
  auto ko = EventsNamed(p.trace, "ko");
  ASSERT_EQ(ko.size(), 2u);
  EXPECT_EQ(ko[1]["who"], "player");
}

TEST(LoopsRun, ALossInRoundThreeEndsTheChampionshipWithTheLosersSummary) {
  TempFolder dir;
  auto p = Play(dir,
                {R"({"wait_screen": "HOME_PANEL"})", Click("StartButton"), kWin, kRoundEnd, Click("RetryButton"), kWin,
                 kRoundEnd, Click("RetryButton"), kMiss, kRoundEnd, Click("OneSlapNoThanksButton"),
                 Click("SummaryClaimButton"), Click("RetryButton"), R"({"wait_screen": "GAME_PLAY_PANEL"})",
                 R"({"quit": true})"},
                QuickFights());
  ASSERT_EQ(p.run.exitStatus, 0) << p.run.stderrText;
  EXPECT_EQ(p.Labels(), (std::vector<std::string>{"NEXT ROUND", "NEXT ROUND", "RETRY"}));
  bool loserSummary = false;
  for (const auto& e : EventsNamed(p.trace, "popup"))
    loserSummary |= e["name"] == "summary" && e["event"] == "open" && e["won"] == false && e["total"] == 150;
  EXPECT_TRUE(loserSummary) << "rounds 1 and 2 (70 + 80) in the loser's summary";
  EXPECT_EQ(p.Coins(), (std::vector<std::pair<std::string, int>>{{"summary_claim", 150}}));
  EXPECT_EQ(p.Final()["stageId"], 0);
  EXPECT_EQ(p.Final()["levelId"], 0);
}

TEST(LoopsRun, AStreakOfTwoInTheStreakModeOpensABox) {
  TempFolder dir;
  const std::string toNext = Click("CoinsNoThanksButton");
  auto p = Play(dir,
                {R"({"wait_screen": "HOME_PANEL"})", Click("StartButton"),
                 kWin, kRoundEnd, Click("GiftNoThanksButton"), toNext, Click("RetryButton"),  // the tutorial: no streak
                 kWin, kRoundEnd, Click("GiftNoThanksButton"), toNext, Click("RetryButton"),  // streak 1
                 kWin, kRoundEnd, Click("GiftNoThanksButton"),                              // streak 2: the boxes
                 Click("GiftBox3"), Click("StreakClaimButton"), toNext, Click("RetryButton"),
                 R"({"wait_screen": "GAME_PLAY_PANEL"})", R"({"quit": true})"},
                QuickFights("LINEAR_WITH_STREAK"));
  ASSERT_EQ(p.run.exitStatus, 0) << p.run.stderrText;
  // The streak as it was counted and reached each round end.
  std::vector<std::string> streak;
  int gift = -1;
  for (const auto& e : EventsNamed(p.trace, "streak")) {
    if (e.contains("streak")) streak.push_back(e["event"].get<std::string>() + " " + e["streak"].dump());
    if (e["event"] == "claim") gift = e["coins"];
  }
  EXPECT_EQ(streak, (std::vector<std::string>{"process 0.0", "won 1", "process 1.0", "won 2", "process 2.0",
                                              "after_claim 2"}));
  ASSERT_TRUE(gift == 100 || gift == 500) << "a coin box or the character box's coins";
  // The rounds' coins (70, 80, 90 with perfect knock-outs) and the box.
  int paid = 0;
  for (auto& [reason, delta] : p.Coins()) paid += delta;
  EXPECT_EQ(p.Final()["coins"], paid + p.CrowdCoins());
  bool character = false;
  for (const auto& e : EventsNamed(p.trace, "gift")) character |= e["event"] == "unlocked";
  EXPECT_EQ(paid, 240 + (character ? 0 : gift));
}

TEST(LoopsRun, IdleEarningsAreOfferedAfterFifteenMinutesAway) {
  TempFolder dir;
  // The first start begins the idle period; the second comes 15 minutes later.
  auto first = Play(dir, {R"({"wait_screen": "HOME_PANEL"})", R"({"wait_event": "offline"})", R"({"quit": true})"},
                    QuickFights());
  ASSERT_EQ(first.run.exitStatus, 0) << first.run.stderrText;
  ASSERT_EQ(EventsNamed(first.trace, "popup").size(), 0u) << "nothing on a first run";
  EXPECT_GT(first.Final()["sleepTime"].get<double>(), 0);
  auto second = Play(dir,
                     {R"({"clock_advance_minutes": 15})", R"({"wait_screen": "HOME_PANEL"})",
                      Click("OfflineClaimButton"), Click("StartButton"), R"({"wait_screen": "GAME_PLAY_PANEL"})",
                      R"({"app": "pause"})", R"({"app": "resume"})", R"({"quit": true})"},
                     QuickFights());
  ASSERT_EQ(second.run.exitStatus, 0) << second.run.stderrText;
  EXPECT_EQ(second.Coins(), (std::vector<std::pair<std::string, int>>{{"offline", 30}}));
  // Claimed, the next pause begins a new period, saved at once.
  auto periods = EventsNamed(second.trace, "offline");
  ASSERT_FALSE(periods.empty());
  EXPECT_EQ(periods.back()["event"], "period");
  EXPECT_FALSE(second.Final()["offlineCoinsClaimed"].get<bool>());
}

TEST(LoopsRun, EveryRoundEndPathGoesOnFromTheKeyboard) {
  TempFolder dir;
  const std::string enter = R"({"key": "ENTER"})";
  auto wait = [](double s) { return R"({"wait_seconds": )" + std::to_string(s) + "}"; };
  // A won round: Enter declines the gift once its decline shows, then the
  // round's coins, then NEXT ROUND (each the main button of what is in front).
  const std::vector<std::string> wonRound = {kWin,       kRoundEnd, wait(3.3), enter,
                                             wait(1.0), enter,     wait(0.3), enter};
  std::vector<std::string> script = {R"({"wait_screen": "HOME_PANEL"})", enter};
  for (int round = 0; round < 2; ++round) script.insert(script.end(), wonRound.begin(), wonRound.end());
  // Streak 2: Tab reaches a box, Enter opens it, Enter claims what it held.
  for (const std::string& line : {kWin, kRoundEnd, wait(3.3), enter, wait(1.0), std::string(R"({"key": "TAB"})"),
                                  enter, wait(5.0), enter, wait(1.0), enter, wait(0.3), enter})
    script.push_back(line);
  // A loss: Enter declines the second chance once it can, then RETRY.
  for (const std::string& line : {kMiss, kRoundEnd, wait(1.0), enter, wait(0.5), enter,
                                  std::string(R"({"wait_screen": "GAME_PLAY_PANEL"})"), std::string(R"({"quit": true})")})
    script.push_back(line);
  // No interstitial in the way: the keys are for the round end's buttons.
  nlohmann::json fights = QuickFights("LINEAR_WITH_STREAK", 1);
  fights["ads"]["adFrequency"] = 100000;
  auto p = Play(dir, script, fights);
  ASSERT_EQ(p.run.exitStatus, 0) << p.run.stderrText;
  int roundEndsLeft = 0;
  for (const auto& e : EventsNamed(p.trace, "popup")) roundEndsLeft += e["name"] == "round_end" && e["event"] == "close";
  EXPECT_EQ(roundEndsLeft, 4);
  bool claimed = false;
  for (const auto& e : EventsNamed(p.trace, "streak")) claimed |= e["event"] == "claim";
  EXPECT_TRUE(claimed);
  ASSERT_FALSE(p.Coins().empty());
  EXPECT_EQ(p.Coins().back(), (std::pair<std::string, int>{"consolation", 10}));
}

// --- The bot ---

struct BotCase {
  const char* mode;
  const char* policy;
  friend void PrintTo(const BotCase& c, std::ostream* os) { *os << c.mode << " " << c.policy; }
};

class BotRounds : public ::testing::TestWithParam<BotCase> {};

TEST_P(BotRounds, FiftyRoundsWithoutGettingStuckAndEveryCoinTraced) {
  const BotCase c = GetParam();
  TempFolder dir;
  // The random policy plays the reward model with consolation coins.
  const auto override = QuickFights(c.mode, std::string(c.policy) == "random" ? 1 : 0);
  auto run = RunProgram({"--headless", "--data-dir", dir.File("data"), "--autoplay", "50", "--bot-policy", c.policy,
                         "--bot-skill", "0.5", "--scene-override", dir.Write("o.json", override.dump()), "--trace",
                         dir.File("trace.jsonl"), "--max-seconds", "3000"},
                        dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("trace.jsonl"));
  int roundEnds = 0, won = 0, lost = 0, coins = 0;
  for (auto& e : EventsNamed(trace, "screen")) roundEnds += e["name"] == "LEVEL_COMPLETE_PANEL";
  for (auto& e : EventsNamed(trace, "ko")) (e["who"] == "opponent" ? won : lost) += 1;
  for (auto& e : EventsNamed(trace, "coins")) coins += e["delta"].get<int>();
  EXPECT_EQ(roundEnds, 50);
  EXPECT_GT(won, 5);
  EXPECT_GT(lost, 5);
  EXPECT_EQ(trace.back()["player"]["coins"], coins) << "every grant and spending is traced";
}

INSTANTIATE_TEST_SUITE_P(EachModeAndPolicy, BotRounds,
                         ::testing::Values(BotCase{"NORMAL", "decline-all"}, BotCase{"NORMAL", "watch-all"},
                                           BotCase{"NORMAL", "random"}, BotCase{"LINEAR_WITH_STREAK", "decline-all"},
                                           BotCase{"LINEAR_WITH_STREAK", "watch-all"},
                                           BotCase{"LINEAR_WITH_STREAK", "random"},
                                           BotCase{"LINEAR_WITHOUT_STREAK", "decline-all"},
                                           BotCase{"LINEAR_WITHOUT_STREAK", "watch-all"},
                                           BotCase{"LINEAR_WITHOUT_STREAK", "random"}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.mode) + "_" + info.param.policy;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(BotRounds, TheSameSeedPlaysTheSameGameByteForByte) {
  std::string traces[2];
  for (std::string& text : traces) {
    TempFolder dir;
    auto run = RunProgram({"--headless", "--seed", "11", "--data-dir", dir.File("data"), "--autoplay", "12",
                           "--bot-policy", "random", "--bot-skill", "0.5", "--scene-override",
                           dir.Write("o.json", QuickFights("LINEAR_WITH_STREAK", 1).dump()), "--trace",
                           dir.File("trace.jsonl"), "--max-seconds", "3000"},
                          dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    text = ReadText(dir.File("trace.jsonl"));
    // The save lines carry the folder's name; everything else must match.
    size_t at = 0;
    while ((at = text.find(dir.Path(), at)) != std::string::npos) text.replace(at, dir.Path().size(), "DIR");
  }
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
}  // namespace scenario
