#include "game/ui/ui_manager.h"

#include <cctype>

#include "game/match/game_manager.h"
#include "game/progression/game_mode.h"
#include "game/progression/level_manager.h"
#include "game/shared/number_format.h"
#include "platform/trace.h"

namespace game {

std::string UIManager::ScreenName(std::optional<Screen> screen) {
  if (!screen) return {};
  switch (*screen) {
    case Screen::HOME_PANEL: return "HOME_PANEL";
    case Screen::GAME_PLAY_PANEL: return "GAME_PLAY_PANEL";
    case Screen::LEVEL_COMPLETE_PANEL: return "LEVEL_COMPLETE_PANEL";
    case Screen::SPLASH_PANEL: return "SPLASH_PANEL";
  }
  return {};
}

std::array<std::string, 4> UIManager::LoadRoundLabels(const pc::DataNode& node) {
  pc::DataNode labels = node["roundLabels"];
  if (labels.Size() != 4) labels.Fail("expected four labels: tutorial, round 1, round 2, round 3");
  std::array<std::string, 4> out;
  for (size_t i = 0; i < 4; ++i) out[i] = labels[i].String();
  return out;
}

UIManager::UIManager(std::array<std::string, 4> labels) : roundLabels(std::move(labels)) {}

void UIManager::Init() {
  screens = gameObject().GetComponentsInChildren<BaseScreen>(true);
  for (BaseScreen* s : screens) {
    s->Init();
    s->Hide(true);
  }
  coinTxt.text = FormatNumber(GameManager::PlayerData().Coins(), "0000");
  // The idle-earnings popup and the coin pool join with their own steps.
}

BaseScreen* UIManager::FindByScreen(Screen screen) const {
  for (BaseScreen* s : screens)
    if (s->Screen() == static_cast<int>(screen)) return s;
  return nullptr;
}

void UIManager::SwitchScreen(Screen screen, const std::optional<ScreenData>& optionalData) {
  for (BaseScreen* s : screens)
    if (s->gameObject().ActiveSelf()) s->Hide(true);
  BaseScreen* next = FindByScreen(screen);
  current_ = next ? std::optional<Screen>(screen) : std::nullopt;
  pc::TraceEvent("screen", {{"name", ScreenName(screen)}});
  if (next) next->Show(optionalData);
}

void UIManager::UpdateCoins() { coinTxt.text = FormatNumber(GameManager::PlayerData().Coins(), "0000"); }

void UIManager::UpdateProgress(int32_t stageId, int32_t levelId) {
  coin.active = true;
  const game::PlayerData& record = GameManager::PlayerData();
  GameManager::Mode mode = GameManager::GameMode();
  if (RulesOf(mode).linearLabels) {
    // No 1 is added: the tutorial takes the first slot of the ladder.
    levelTxt.text = record.Tutorial()
                        ? std::string("TUTORIAL")
                        : FormatPattern("LEVEL {0}", {LevelManager::ContinuousLevelNumber(stageId, levelId)});
    stageTxt.text.clear();
  } else {
    if (levelId == 2)
      levelTxt.text = roundLabels[3];
    else if (levelId == 1)
      levelTxt.text = roundLabels[2];
    else if (levelId == 0)
      levelTxt.text = record.Tutorial() ? roundLabels[0] : roundLabels[1];
    stageTxt.text = FormatPattern("CHAMPIONSHIP {0}", {stageId + 1});
  }
  levelTxtBackground.active = true;
}

namespace {
void SetBar(HudBar& bar, HudText& label, int32_t currentHp, int32_t totalHp) {
  bar.minValue = 0;
  bar.maxValue = static_cast<float>(totalHp);
  label.text = FormatPattern("{0}/{1}", {currentHp, totalHp});
  bar.label.text = label.text;
  // The slide over 0.3 s comes with the UI toolkit's tweens; the end value is this.
  bar.value = static_cast<float>(currentHp);
}
}  // namespace

void UIManager::UpdatePlayerProgress(int32_t currentHp, int32_t totalHp) {
  SetBar(playerProgressSlider, playerHealthTxt, currentHp, totalHp);
}

void UIManager::UpdateOpponentProgress(int32_t currentHp, int32_t totalHp) {
  SetBar(oppProgressSlider, opponentHealthTxt, currentHp, totalHp);
}

void UIManager::EnableProgress(bool enable) {
  oppProgressSlider.active = enable;
  playerProgressSlider.active = enable;
}

void UIManager::SetOppName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  oppProgressSlider.nameTxt.text = upper;
}

void UIManager::LoadPhoto(bool player, int32_t id) {
  // The picture itself is loaded by the UI toolkit; the path is what it asks for.
  (player ? playerPhoto : oppPhoto).picture = "PhotoId/photo_" + std::to_string(id);
}

void UIManager::SetDistance(float dist) { distanceCheckTxt.text = FormatNumber(dist, ""); }

void UIManager::ShowCrossPromoPopup() { crossPoromoVisible_ = true; }

}  // namespace game
