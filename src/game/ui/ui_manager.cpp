/*
 * Runs the UI during play by keeping texts, bar states and visibility in bound values and copying
 * them to the widgets in LateUpdate. Bind comes before Init, because Init reads the record for the
 * coin text and hands the audio manager to the pooled coins. Init in turn comes before
 * SwitchScreen and the coin flights, since it gathers the screens and fills the pool they draw on.
 * Coin flights and count-ups change their texts over time, through tween callbacks and a
 * coroutine.
 */
#include "game/ui/ui_manager.h"

#include <cctype>

#include "game/meter/game_panel.h"
#include "game/presentation/coin.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/game_mode.h"
#include "game/progression/level_manager.h"
#include "game/shared/number_format.h"
#include "game/services/ad_manager.h"
#include "game/ui/count_up.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/settings_popup.h"
#include "game/ui/offline_coins_popup.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

// --- Bound values ---

void HudText::Sync() {
  // Without a widget the bound text and flag simply wait here. Comparing first means an unchanged
  // value causes no widget write.
  pc::Text* t = widget.Get();
  if (!t) return;
  if (t->GetText() != text) t->SetText(text);
  if (t->gameObject().ActiveSelf() != active) t->gameObject().SetActive(active);
}

void HudImage::Sync() {
  pc::SceneObject* o = widget.Get();
  if (o && o->ActiveSelf() != active) o->SetActive(active);
}

// The slider's value and range are left out here, because SetBar sends them to the widget and
// starts a tween that a write each frame would cut short.
void HudBar::Sync() {
  label.Sync();
  nameTxt.Sync();
  pc::Slider* s = widget.Get();
  if (s && s->gameObject().ActiveSelf() != active) s->gameObject().SetActive(active);
}

// --- Screens ---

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
  // Exactly four entries are needed because UpdateProgress picks them by fixed index, 0 to 3.
  pc::DataNode labels = node["roundLabels"];
  if (labels.Size() != 4) labels.Fail("expected four labels: tutorial, round 1, round 2, round 3");
  std::array<std::string, 4> out;
  for (size_t i = 0; i < 4; ++i) out[i] = labels[i].String();
  return out;
}

UIManager::UIManager(std::array<std::string, 4> labels) : roundLabels(std::move(labels)) {}

// Keeps addresses, not copies, so the record, tuning and levels must outlive this manager or be
// bound again.
void UIManager::Bind(const PlayerData& record, const Tuning& tuning, const LevelManager& levels, AudioManager* audio) {
  record_ = &record;
  tuning_ = &tuning;
  levels_ = &levels;
  audio_ = audio;
}

const PlayerData& UIManager::record() const {
  // Before Bind, readers get one shared default record, so the returned reference is valid either
  // way.
  static const PlayerData fresh;
  return record_ ? *record_ : fresh;
}

void UIManager::Init() {
  screens = gameObject().GetComponentsInChildren<BaseScreen>(true);
  // Every screen is initialised and then hidden, so none shows until SwitchScreen picks one.
  for (BaseScreen* s : screens) {
    s->Init();
    s->Hide(true);
  }
  popups = gameObject().GetComponentsInChildren<Popup>(true);
  coinTxt.text = FormatNumber(record().Coins(), "0000");
  if (offlineCoinsPopup) offlineCoinsPopup->Hide();

  coinsPool_.clear();
  pc::SceneObject* prefab = coinPrefab.Get();
  pc::RectTransform* root = coinsRoot.Get();
  if (prefab && root) {
    for (int i = 0; i < kCoinPoolSize; ++i) {
      // Each coin is built anew with the prefab's size and image look. Its image is no raycast
      // target, so coins in flight don't catch taps meant for the buttons below.
      auto& coin = pc::CreateUiObject(world(), "Coin", &root->transform(),
                                      {.sizeDelta = prefab->GetComponent<pc::RectTransform>()->SizeDelta()});
      if (auto* img = prefab->GetComponent<pc::Image>()) {
        coin.gameObject().AddComponent<pc::Image>(pc::Image::Def{
            .color = img->GetColor(), .cornerRadius = img->CornerRadius(), .borderWidth = img->BorderWidth(),
            .borderColor = img->BorderColor(), .gradient = img->GetGradient(),
            .gradientColor = img->GradientColor(), .raycastTarget = false});
      }
      coin.gameObject().AddComponent<Coin>(audio_);
      // Inactive means free: TakeCoin looks for inactive coins, and a landing coin is switched off
      // to return it.
      coin.gameObject().SetActive(false);
      coinsPool_.push_back(coin.gameObject().GetRef());
    }
  }
}

BaseScreen* UIManager::FindByScreen(Screen screen) const {
  for (BaseScreen* s : screens)
    if (s->Screen() == static_cast<int>(screen)) return s;
  return nullptr;
}

GamePanel* UIManager::FindGamePlayPanel() const {
  // Null when no such screen was found or it is of another type, so callers must check.
  return dynamic_cast<GamePanel*>(FindByScreen(Screen::GAME_PLAY_PANEL));
}

void UIManager::SwitchScreen(Screen screen, const std::optional<ScreenData>& optionalData) {
  // Hiding comes first so the old and new screens don't overlap. Switching to the screen already
  // showing hides it and shows it again with the new data.
  for (BaseScreen* s : screens)
    if (s->gameObject().ActiveSelf()) s->Hide(true);
  BaseScreen* next = FindByScreen(screen);
  // If no screen matches, the current screen becomes empty, which LateUpdate treats as a non-title
  // screen.
  current_ = next ? std::optional<Screen>(screen) : std::nullopt;
  pc::TraceEvent("screen", [&] { return pc::TraceFields{{"name", ScreenName(screen)}}; });
  if (next) next->Show(optionalData);
}

void UIManager::LateUpdate() {
  for (HudText* t : {&stageTxt, &levelTxt, &coinTxt, &playerHealthTxt, &opponentHealthTxt,
                     &distText})
    t->Sync();
  for (HudImage* i : {&playerPhoto, &oppPhoto, &levelTxtBackground, &particleUI, &coin, &distImg, &gdprBanner})
    i->Sync();
  oppProgressSlider.Sync();
  playerProgressSlider.Sync();
  if (pc::SceneObject* fight = fightHud.Get()) {
    // The round end screen has its own headline where the portraits would be.
    const bool title = current_ == Screen::HOME_PANEL || current_ == Screen::SPLASH_PANEL ||
                       current_ == Screen::LEVEL_COMPLETE_PANEL;
    // The state needs changing exactly when both flags are equal: active on a title screen, or
    // inactive off one.
    if (fight->ActiveSelf() == title) fight->SetActive(!title);
  }
}

// --- HUD ---

void UIManager::UpdateCoins() { coinTxt.text = FormatNumber(record().Coins(), "0000"); }

void UIManager::UpdateProgress(int32_t stageId, int32_t levelId) {
  coin.active = true;
  const bool tutorial = record().Tutorial();
  const Mode mode = tuning_ ? tuning_->gameMode : Mode::NORMAL;
  // Modes with linear labels show one running level number and no championship line; the others
  // show a round label and a championship number.
  if (RulesOf(mode).linearLabels) {
    // No 1 is added: the tutorial takes the first slot of the ladder.
    const int32_t number = levels_ ? levels_->ContinuousLevelNumber(stageId, levelId) : levelId;
    levelTxt.text = tutorial ? std::string("TUTORIAL") : FormatPattern("LEVEL {0}", {number});
    stageTxt.text.clear();
  } else {
    // The final round's label goes to the stage's last level, however many it has;
    // a level between round 2 and the last keeps the label it had.
    const int32_t lastLevelId = levels_ ? levels_->LastLevelId() : -1;
    // The order of the cases matters. In a stage whose last level id is 1, level 1 takes the final
    // label and not the round 2 label, because the last level is tested first. With a last id of
    // 3, level 2 matches nothing and keeps its text.
    if (levelId == 0 && tutorial)
      levelTxt.text = roundLabels[0];
    else if (levelId == lastLevelId)
      levelTxt.text = roundLabels[3];
    else if (levelId == 0)
      levelTxt.text = roundLabels[1];
    else if (levelId == 1)
      levelTxt.text = roundLabels[2];
    // Stages count from zero, so stage 0 reads "CHAMPIONSHIP 1". Widening before the addition
    // keeps the largest id from overflowing.
    stageTxt.text = FormatPattern("CHAMPIONSHIP {0}", {int64_t{stageId} + 1});
  }
  levelTxtBackground.active = true;
}

namespace {
// The bound fields take the new value at once while the slider glides to it. With 30 of 120, both
// labels read "30/120", the range becomes 0 to 120 and the slider moves to 30. The range is set
// before the tween so the movement runs on the new scale.
void SetBar(HudBar& bar, HudText& label, int32_t currentHp, int32_t totalHp) {
  bar.minValue = 0;
  bar.maxValue = static_cast<float>(totalHp);
  label.text = FormatPattern("{0}/{1}", {currentHp, totalHp});
  bar.label.text = label.text;
  bar.value = static_cast<float>(currentHp);
  if (pc::Slider* s = bar.widget.Get()) {
    s->SetMinValue(0);
    s->SetMaxValue(bar.maxValue);
    pc::TweenValue(*s, bar.value, 0.3f);
  }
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

namespace {
std::string Upper(std::string s) {
  // The cast is needed because toupper is undefined for negative char values. Conversion goes byte
  // by byte, so multi-byte letters are not handled as whole characters.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void UIManager::SetPlayerName(const std::string& name) { playerProgressSlider.nameTxt.text = Upper(name); }

void UIManager::SetOppName(const std::string& name) { oppProgressSlider.nameTxt.text = Upper(name); }

// The stored picture path changes only after a successful load, so a failed load leaves both path
// and portrait alone.
void UIManager::LoadPhoto(bool player, int32_t id) {
  const std::string path = "PhotoId/photo_" + std::to_string(id);
  pc::Resources* resources = services().resources;
  if (!resources) return;
  resources->UnloadUnused();
  auto texture = resources->Load<pc::Texture>(path);
  if (!texture) return;  // no such picture: the portrait stays as it was
  (player ? playerPhoto : oppPhoto).picture = path;
  if (pc::Image* img = (player ? playerPhotoImage : oppPhotoImage).Get()) img->SetSprite(pc::Sprite::FromTexture(texture));
}

void UIManager::ShowDistanceReadOut() {
  distText.active = true;
  // Syncing now, instead of waiting for LateUpdate, switches the label on before its fade begins.
  distText.Sync();
  if (pc::Text* label = distText.widget.Get())
    if (auto* group = label->GetComponentInParent<pc::CanvasGroup>()) {
      // The group belongs to the label or a parent, so anything else under it fades in too.
      group->SetAlpha(0);
      pc::TweenFade(*group, 1, 2);
    }
  distImg.active = true;
  distImg.Sync();
}

void UIManager::SetDistanceReadOut(int32_t distance) {
  distText.text = FormatPattern("{0}", {distance});
  distText.Sync();
}

void UIManager::HideDistanceReadOut() {
  distImg.active = false;
  distImg.Sync();
  distText.active = false;
  // Clearing the text keeps the previous distance from appearing at the next show.
  distText.text.clear();
  distText.Sync();
}

// --- Coin flights ---

pc::SceneObject* UIManager::TakeCoin() {
  // The coin is not reserved here: the caller must activate it before asking again, or the same
  // one comes back.
  for (auto& ref : coinsPool_)
    if (pc::SceneObject* c = ref.Get(); c && !c->ActiveSelf()) return c;
  return nullptr;
}

// Coins still waiting out their delay count too, since FlyCoins activates them as it takes them.
int32_t UIManager::CoinsInFlight() const {
  int32_t n = 0;
  for (auto& ref : coinsPool_)
    if (pc::SceneObject* c = ref.Get(); c && c->ActiveSelf()) ++n;
  return n;
}

pc::Vec2 UIManager::CoinIconLocal() const {
  pc::RectTransform* icon = coinIcon.Get();
  pc::RectTransform* root = coinsRoot.Get();
  if (!icon || !root) return {};
  // Coins are children of the coin root, so the icon's place is converted from screen space into
  // that root's local space. The origin stands in when this fails.
  return root->ScreenToLocal(icon->ScreenPosition()).value_or(pc::Vec2{});
}

namespace {
pc::Vec2 RandomInCircle(pc::Services& services, float radius) {
  pc::Random* random = services.random;
  if (!random) return {};
  // Rejection keeps the points uniform over the disc.
  for (int i = 0; i < 16; ++i) {
    pc::Vec2 p{random->Range(-1.0f, 1.0f), random->Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1) return p * radius;
  }
  // About 79% of the square's points fall inside the circle, so 16 misses in a row are very rare;
  // the centre is used then.
  return {};
}

// One balance is shared by all coins of a flight, so each landing adds to what earlier ones left.
struct RunningBalance {
  float value = 0;
};
}  // namespace

void UIManager::GenerateCoin(pc::Vec2 screenPoint, float startCoins, int32_t noOfCoins, bool spread,
                             float totalCoins) {
  // `totalCoins` is how many coins fly and `noOfCoins` the amount they bring together: 50 over 20
  // coins makes each landing add 2.5.
  const float coinsDelta = static_cast<float>(noOfCoins) / totalCoins;
  pc::Log("coinsDelta: " + FormatNumber(coinsDelta, ""));
  // Written as a negation so that NaN is turned away along with zero and negative counts.
  if (!(totalCoins > 0)) return;
  pc::RectTransform* root = coinsRoot.Get();
  if (!root) return;
  const pc::Vec2 start = root->ScreenToLocal(screenPoint).value_or(pc::Vec2{});
  FlyCoins(totalCoins, start, CoinIconLocal(), spread, 0.07f, startCoins, coinsDelta);
}

void UIManager::TakeAwayCoins(pc::Vec2 endPoint, float startCoins, int32_t noOfCoins, bool spread) {
  // Ten coins share the cost, so 250 takes 25 off the shown balance per landing. `endPoint` is
  // used as it is, in the coin root's local space, while GenerateCoin converts its screen point.
  const float coinsDelta = static_cast<float>(noOfCoins) / 10.0f;
  FlyCoins(10, CoinIconLocal(), endPoint, spread, 0.05f, startCoins, -coinsDelta);
}

void UIManager::FlyCoins(float coins, pc::Vec2 start, pc::Vec2 to, bool spread, float spreadDelay, float startCoins,
                         float perCoin) {
  auto balance = std::make_shared<RunningBalance>(RunningBalance{startCoins});
  float delay = 0;
  for (int i = 0; static_cast<float>(i) < coins; ++i) {
    // Spread coins wander from one another and leave one by one.
    if (spread) {
      // Each start builds on the last, making a random walk, and the delay grows likewise: at 0.07
      // the first coin waits 0.07 and the tenth 0.7. Without spread all leave together from one
      // point.
      start = start + RandomInCircle(services(), 100);
      delay += spreadDelay;
    }
    pc::SceneObject* coin = TakeCoin();
    // With the pool used up this coin is skipped, and the shown balance moves only for coins that
    // really fly.
    if (!coin) continue;
    coin->SetActive(true);
    coin->transform().SetLocalPosition({start.x, start.y, 0});
    // The callbacks run later, when the coin or this manager may be gone, so they hold refs and
    // look them up again.
    pc::Ref<pc::SceneObject> ref = coin->GetRef();
    pc::Ref<UIManager> self = RefAs<UIManager>();
    pc::TweenLocalMove(coin->transform(), {to.x, to.y, 0}, 0.5f)
        .SetDelay(delay)
        .OnStart([ref] {
          if (pc::SceneObject* c = ref.Get())
            if (Coin* ring = c->GetComponent<Coin>()) ring->PlaySound();
        })
        .OnComplete([ref, self, balance, perCoin] {
          HapticManager::HaptickMedium();
          // Only the text follows the landings; the player's record is not touched here.
          balance->value += perCoin;
          if (UIManager* ui = self.Get()) ui->coinTxt.text = count_up::CoinText(balance->value);
          if (pc::SceneObject* c = ref.Get()) c->SetActive(false);
        });
  }
}

// --- Count-ups ---

void UIManager::RunningNumber(int32_t score, int32_t target, float duration, HudText& label,
                              const std::string& format, const std::string& pattern, bool hapticOn) {
  StartCoroutine(RunTo(score, target, duration, label.widget, &label, format, pattern, hapticOn));
}

void UIManager::RunningNumber(int32_t score, int32_t target, float duration, pc::Text& label,
                              const std::string& format, const std::string& pattern, bool hapticOn) {
  StartCoroutine(RunTo(score, target, duration, label.RefAs<pc::Text>(), nullptr, format, pattern, hapticOn));
}

pc::Routine UIManager::RunTo(int32_t score, int32_t target, float duration, pc::Ref<pc::Text> label, HudText* hud,
                             std::string format, std::string pattern, bool hapticOn) {
  // `hud` points into a component that outlives this routine (this manager or
  // a screen below it); the widget is held by a Ref.
  auto show = [&](const std::string& text) {
    // The bound text must change along with the widget, or the next Sync would put the old text
    // back over the count.
    if (hud) hud->text = text;
    if (pc::Text* t = label.Get()) t->SetText(text);
  };
  float elapsed = 0;
  bool first = true;
  // The first pass shows the start value without advancing time. With a duration of 1 and frames
  // of 0.4, values appear at 0, 0.4 and 0.8, and the step to 1.2 leaves the loop. A duration of
  // zero or less goes straight to the target.
  while (elapsed < duration) {
    if (!first) {
      if (hapticOn) HapticManager::HaptickLight();
      elapsed += time().deltaTime;
      if (elapsed >= duration) break;
    }
    first = false;
    show(FormatNumber(count_up::RunningValue(score, target, elapsed, duration), format));
    co_await pc::NextFrame{};
  }
  // The exact target is written last, and only this text goes through `pattern`; the running
  // values use `format` alone.
  show(FormatPattern(pattern, {FormatNumber(target, format)}));
}

// --- Pointer tests ---

std::vector<pc::UiHit> UIManager::GetEventSystemRaycastResults() const {
  pc::Ui* ui = services().ui;
  return ui ? ui->RaycastPointer() : std::vector<pc::UiHit>{};
}

bool UIManager::IsPointerOverUIElement(const std::vector<pc::UiHit>& results) const {
  for (const pc::UiHit& hit : results)
    if (hit.object && hit.object->Layer() == pc::Layers::NameToLayer("UI")) return true;
  return false;
}

bool UIManager::IsPointerOverUIElement() const { return IsPointerOverUIElement(GetEventSystemRaycastResults()); }

pc::SceneObject* UIManager::GetObjectOverUIElement() const {
  // Returns the first match in the order the raycast lists its hits. The temporary list lives
  // until the loop ends, and the returned pointer refers to the scene object, not to the list.
  for (const pc::UiHit& hit : GetEventSystemRaycastResults())
    if (hit.object && hit.object->Layer() == pc::Layers::NameToLayer("UI")) return hit.object;
  return nullptr;
}

// --- Buttons ---

void UIManager::OnClickSettings() {
  HapticManager::HaptickHeavy();
  // The cross promotion is hidden before the settings popup is shown.
  HideCrossPromoPopup();
  if (settingsPopup) settingsPopup->Show();
}

void UIManager::OnClickGDPRBanner() {
  if (gdprPopup) gdprPopup->Show(3);
  HideCrossPromoPopup();
}

void UIManager::ShowCrossPromoPopup() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowCrossPromo();
  crossPoromoVisible_ = true;
}

void UIManager::HideCrossPromoPopup() {
  if (AdManager* ads = AdManager::Instance()) ads->HideCrossPromo();
}

}  // namespace game
