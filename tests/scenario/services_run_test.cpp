// The game's services in the headless program, driven by scripts that press
// the real buttons: the consent question on a first start, a rewarded
// upgrade, the helmet's video closed early and its no-fill alert, and a
// remote file changing the combat model and the meter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace scenario {
namespace {

struct Played {
  ProgramRun program;
  std::vector<nlohmann::json> trace;
};

/// Plays `script` in `dir`'s data folder (with a record from `record` when
/// given) and reads the trace back.
Played Play(const TempFolder& dir, const std::string& script, const std::string& record = "",
         std::vector<std::string> more = {}) {
  std::filesystem::create_directories(dir.File("data"));
  if (!record.empty()) std::ofstream(dir.File("data/palmclash.dat")) << record;
  std::vector<std::string> args = {"--headless", "--data-dir", dir.File("data"), "--script",
                                   dir.Write("run.jsonl", script), "--trace", dir.File("trace.jsonl"),
                                   "--max-seconds", "120"};
  args.insert(args.end(), more.begin(), more.end());
  Played run{RunProgram(args, dir.Path()), {}};
  run.trace = ReadJsonLines(dir.File("trace.jsonl"));
  return run;
}

/// "ad" events of one kind ("load", "shown", "hidden"...).
std::vector<nlohmann::json> Ad(const std::vector<nlohmann::json>& trace, const std::string& event) {
  std::vector<nlohmann::json> out;
  for (const auto& e : EventsNamed(trace, "ad"))
    if (e["event"] == event) out.push_back(e);
  return out;
}

/// The analytics events as "sink name".
std::vector<std::string> Analytics(const std::vector<nlohmann::json>& trace) {
  std::vector<std::string> out;
  for (const auto& e : EventsNamed(trace, "analytics"))
    out.push_back(e["sink"].get<std::string>() + " " + e["name"].get<std::string>());
  return out;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

/// A record past the tutorial, on a stage with upgrades, with no coins.
const char* kStageOne = R"({"stageId": 1, "coins": 0, "tutorial": false, "gdprConfirmed": true})";

TEST(ServicesRun, AFirstStartWhereConsentAppliesAsksFirstAndLoadsNoAdUntilAnswered) {
  TempFolder dir;
  Played first = Play(dir,
                   "{\"ads\": {\"consent\": \"applies\"}}\n"
                   "{\"wait_screen\": \"HOME_PANEL\"}\n"
                   "{\"click\": \"GDPRManageButton\"}\n"
                   "{\"click\": \"GDPRNextButton\"}\n"
                   "{\"click\": \"AdvertisingSwitch\"}\n"
                   "{\"click\": \"GDPRAcceptButton\"}\n"
                   "{\"click\": \"GDPRUnderstandButton\"}\n"
                   "{\"wait_seconds\": 1}\n"
                   "{\"click\": \"GDPRBanner\"}\n"  // the reminder is up and opens the switches
                   "{\"wait_seconds\": 1}\n"
                   "{\"quit\": true}\n");
  ASSERT_EQ(first.program.exitStatus, 0) << first.program.stderrText;
  const auto popups = EventsNamed(first.trace, "popup");
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0]["page"], 1);
  EXPECT_EQ(popups[1]["page"], 3);
  // Nothing loaded before the answer; the answer passed consent false.
  double answered = -1;
  for (const auto& e : first.trace)
    if (e["ev"] == "ad" && e["event"] == "consent") {
      EXPECT_EQ(e["value"], false);
      answered = e["rt"].get<double>();
      break;
    }
  ASSERT_GT(answered, 0);
  ASSERT_FALSE(Ad(first.trace, "load").empty());
  EXPECT_GE(Ad(first.trace, "load").front()["rt"].get<double>(), answered);
  EXPECT_TRUE(Has(Analytics(first.trace), "attribution forget_device"));
  const auto record = first.trace.back()["player"];
  EXPECT_TRUE(record["consentApplied"].get<bool>());
  EXPECT_TRUE(record["gdprConfirmed"].get<bool>());
  EXPECT_FALSE(record["playerConsent"].get<bool>());
  EXPECT_TRUE(record["analyticsOn"].get<bool>());
  EXPECT_FALSE(record["advertisingOn"].get<bool>());

  // A later start: no question, consent false again, forgotten again, ads at once.
  Played later = Play(dir,
                   "{\"ads\": {\"consent\": \"applies\"}}\n"
                   "{\"wait_screen\": \"HOME_PANEL\"}\n"
                   "{\"ads\": {\"ready\": \"rewarded\"}}\n"
                   "{\"quit\": true}\n");
  ASSERT_EQ(later.program.exitStatus, 0) << later.program.stderrText;
  EXPECT_TRUE(EventsNamed(later.trace, "popup").empty());
  ASSERT_EQ(Ad(later.trace, "consent").size(), 1u);
  EXPECT_EQ(Ad(later.trace, "consent")[0]["value"], false);
  EXPECT_TRUE(Has(Analytics(later.trace), "attribution forget_device"));
}

TEST(ServicesRun, ARewardedUpgradeIsGrantedWhenTheVideoHasPlayed) {
  TempFolder dir;
  Played run = Play(dir,
                 "{\"ads\": {\"video_seconds\": 1}}\n"
                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                 "{\"click\": \"StartButton\"}\n"
                 "{\"ads\": {\"ready\": \"rewarded\"}}\n"
                 "{\"click\": \"HealthButtonReward\"}\n"
                 "{\"click\": \"AdClose\"}\n"  // shows once the video has paid
                 "{\"wait_seconds\": 0.5}\n"
                 "{\"quit\": true}\n",
                 kStageOne);
  ASSERT_EQ(run.program.exitStatus, 0) << run.program.stderrText;
  auto upgrades = EventsNamed(run.trace, "upgrade");
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0]["by"], "video");
  EXPECT_EQ(upgrades[0]["upgrade"], "health");
  EXPECT_TRUE(EventsNamed(run.trace, "alert").empty());
  const auto record = run.trace.back()["player"];
  EXPECT_EQ(record["healthLevel"], 1);
  EXPECT_EQ(record["watchReward"], 1);
  EXPECT_EQ(record["coins"], 0);  // a video upgrade costs nothing
  const auto events = Analytics(run.trace);
  EXPECT_TRUE(Has(events, "social REWARD_VIDEO"));
  EXPECT_TRUE(Has(events, "marketing watch_rewarded_1"));
}

/// Full damage of the stage-1 opponent's slap by grade (power 25, no helmet).
int FullOpponentDamage(const std::string& grade) {
  if (grade == "GOOD") return 25;
  if (grade == "GREAT") return 37;
  if (grade == "PERFECT") return 50;
  return 0;
}

TEST(ServicesRun, AHelmetVideoClosedEarlyLetsTheOpponentSlapWithNoShield) {
  TempFolder dir;
  Played run = Play(dir,
                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                 "{\"click\": \"StartButton\"}\n"
                 "{\"ads\": {\"ready\": \"rewarded\"}}\n"
                 "{\"slap\": \"miss\"}\n"
                 "{\"click\": \"HelmetButton\"}\n"
                 "{\"wait_seconds\": 1}\n"
                 "{\"click\": \"AdSkip\"}\n"
                 "{\"wait_event\": \"slap\"}\n"
                 "{\"quit\": true}\n",
                 kStageOne, {"--seed", "2"});  // a seed whose opponent lands its slap
  ASSERT_EQ(run.program.exitStatus, 0) << run.program.stderrText;
  ASSERT_EQ(Ad(run.trace, "hidden").size(), 1u);
  EXPECT_EQ(Ad(run.trace, "hidden")[0]["paid"], false);
  EXPECT_TRUE(Ad(run.trace, "reward").empty());
  const auto slaps = EventsNamed(run.trace, "slap");
  ASSERT_FALSE(slaps.empty());
  const auto slap = slaps.back();
  EXPECT_EQ(slap["by"], "opponent");
  ASSERT_NE(slap["hitType"], "NONE");  // a landed slap shows whether the helmet halved it
  EXPECT_EQ(slap["damage"], FullOpponentDamage(slap["hitType"]));
  EXPECT_TRUE(Has(Analytics(run.trace), "social REWARD_VIDEO"));
}

TEST(ServicesRun, ANoFillHelmetAlertAnsweredOkLetsTheOpponentSlap) {
  TempFolder dir;
  Played run = Play(dir,
                 "{\"ads\": {\"fill\": false}}\n"
                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                 "{\"click\": \"StartButton\"}\n"
                 "{\"slap\": \"miss\"}\n"
                 "{\"click\": \"HelmetButton\"}\n"
                 "{\"click\": \"AlertOK\"}\n"
                 "{\"wait_event\": \"slap\"}\n"
                 "{\"wait_seconds\": 5}\n"
                 "{\"quit\": true}\n",
                 kStageOne, {"--seed", "2"});
  ASSERT_EQ(run.program.exitStatus, 0) << run.program.stderrText;
  const auto alerts = EventsNamed(run.trace, "alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Video");
  EXPECT_EQ(alerts[0]["message"], "No video ads available at this moment!");
  EXPECT_TRUE(Ad(run.trace, "shown").empty());
  const auto slap = EventsNamed(run.trace, "slap").back();
  EXPECT_EQ(slap["by"], "opponent");
  ASSERT_NE(slap["hitType"], "NONE");
  EXPECT_EQ(slap["damage"], FullOpponentDamage(slap["hitType"]));
  // The request is reported though no video played, and the loads keep trying, 3 s apart.
  for (const auto& e : EventsNamed(run.trace, "analytics")) {
    if (e["name"] == "REWARD_VIDEO") {
      EXPECT_EQ(e["params"]["REWARD"], "HELMET_REWARD");
    }
  }
  EXPECT_TRUE(Has(Analytics(run.trace), "social REWARD_VIDEO"));
  std::vector<double> failed, requested;
  for (const auto& e : Ad(run.trace, "load_failed"))
    if (e["format"] == "rewarded") failed.push_back(e["rt"].get<double>());
  for (const auto& e : Ad(run.trace, "load"))
    if (e["format"] == "rewarded") requested.push_back(e["rt"].get<double>());
  ASSERT_GE(failed.size(), 3u);
  for (size_t i = 0; i + 1 < failed.size() && i + 1 < requested.size(); ++i)
    EXPECT_NEAR(requested[i + 1] - failed[i], 3.0, 0.05);
}

TEST(ServicesRun, ARemoteFileChangesTheCombatModelAndTheMeter) {
  TempFolder dir;
  const std::string remote = dir.Write("remote.json", R"({
    "slap_rework": "1",
    "player_good_hit": "1.25", "player_great_hit": "2.5", "player_perfect_hit": "3",
    "acceleration_speed": " 1 ",
    "game_mode": "7"
  })");
  const std::string script =
      "{\"wait_event\": \"remote\"}\n"
      "{\"wait_screen\": \"HOME_PANEL\"}\n"
      "{\"click\": \"StartButton\"}\n"
      "{\"slap\": [0, 0]}\n"
      "{\"wait_event\": \"slap\"}\n"
      "{\"quit\": true}\n";
  Played run = Play(dir, script, kStageOne, {"--remote-config", remote});
  ASSERT_EQ(run.program.exitStatus, 0) << run.program.stderrText;
  // In table order; a game mode that is none changes nothing.
  EXPECT_EQ(EventTexts(run.trace, "remote", "key"),
            (std::vector<std::string>{"acceleration_speed", "slap_rework", "player_good_hit", "player_great_hit",
                                      "player_perfect_hit"}));
  // The meter eases and sweeps at the eased speed of the first stages.
  const auto meter = EventsNamed(run.trace, "meter");
  ASSERT_FALSE(meter.empty());
  EXPECT_EQ(meter[0]["phase"], "horizontal");
  EXPECT_TRUE(meter[0]["eased"].get<bool>());
  EXPECT_NEAR(meter[0]["speed"].get<double>(), 2.0, 1e-6);
  // A perfect slap hits with the remote multiplier on the rework model's power (20 at level 0): 60, not 40.
  EXPECT_EQ(EventsNamed(run.trace, "grade").at(0)["hitType"], "PERFECT");
  const auto slap = EventsNamed(run.trace, "slap").at(0);
  EXPECT_EQ(slap["by"], "player");
  EXPECT_EQ(slap["damage"], 60);
  // The opponent's health follows the rework model too (the classic one gives 110 on stage 1).
  EXPECT_NE(slap["hp"].get<int>() + slap["damage"].get<int>(), 110);
}

}  // namespace
}  // namespace scenario
