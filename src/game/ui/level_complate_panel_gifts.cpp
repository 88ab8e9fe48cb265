// The round end screen's gift step, its videos and the streak's gift boxes.
#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/character_gifts.h"
#include "game/progression/game_mode.h"
#include "game/progression/win_streak_rules.h"
#include "game/ui/character_preview.h"
#include "game/ui/coin_payout.h"
#include "game/ui/coins_reward_popup.h"
#include "game/ui/gift_box.h"
#include "game/ui/gift_panel.h"
#include "game/ui/level_complate_panel.h"
#include "game/ui/reward_request.h"
#include "game/ui/summary_popup.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "game/ui/win_streak.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

namespace {

using RewardType = AdManager::RewardType;
using Mode = GameManager::Mode;

void TraceGift(const char* event, int32_t percent) {
  pc::TraceEvent("gift", [&] { return pc::TraceFields{{"event", event}, {"percent", percent}}; });
}

}  // namespace

// The wired_ flag makes a repeated call harmless: a second set of listeners would run each click
// twice. The listeners hold a Ref to the panel and look it up on each click, so a click that
// arrives after the panel is gone does nothing. Buttons that the scene doesn't provide are skipped
// by wire.
void LevelComplatePanel::WireButtons() {
  if (wired_) return;
  wired_ = true;
  pc::Ref<LevelComplatePanel> self = RefAs<LevelComplatePanel>();
  auto wire = [&](pc::Button* b, auto fn) {
    if (b)
      b->onClick.AddListener([self, fn] {
        if (LevelComplatePanel* p = self.Get()) fn(*p);
      });
  };
  wire(retryBtn.Get(), [](LevelComplatePanel& p) { p.OnClickNextRound(); });
  wire(oneSlapRewardBtn.Get(), [](LevelComplatePanel& p) { p.OnClickOneSlapReward(); });
  wire(noThanksBtn.Get(), [](LevelComplatePanel& p) { p.OnClickOneSlapNoThanks(); });
  if (GiftPanel* gift = giftPanel.Get()) {
    wire(gift->boostBtn.Get(), [](LevelComplatePanel& p) { p.OnClickBoost(); });
    wire(gift->claimBtn.Get(), [](LevelComplatePanel& p) { p.OnClickClaim(); });
    wire(gift->noThanksBtn.Get(), [](LevelComplatePanel& p) { p.OnClickNoThanks(); });
  }
  // The streak's claim and retry buttons go straight to the streak view, but its boxes report to
  // this panel, because OnClickGiftBox decides whether a tapped box may still open.
  if (WinStreak* streak = winStreak.Get()) {
    pc::Ref<WinStreak> s = streak->RefAs<WinStreak>();
    if (pc::Button* b = streak->claimGiftBtn.Get())
      b->onClick.AddListener([s] { if (WinStreak* w = s.Get()) w->OnClickGiftClaim(); });
    if (pc::Button* b = streak->retryGiftBtn.Get())
      b->onClick.AddListener([s] { if (WinStreak* w = s.Get()) w->OnClickGiftRetry(); });
    for (const auto& boxGroup : streak->boxes) {
      pc::CanvasGroup* g = boxGroup.Get();
      auto* button = g ? g->GetComponent<pc::Button>() : nullptr;
      if (!button) continue;
      // Each listener keeps a Ref to its own box, so one handler serves the whole row and can tell
      // which box was tapped.
      pc::Ref<pc::SceneObject> box = g->gameObject().GetRef();
      button->onClick.AddListener([self, box] {
        LevelComplatePanel* p = self.Get();
        if (p && box.Get()) p->OnClickGiftBox(*box.Get());
      });
    }
  }
}

// --- The gift step ---

void LevelComplatePanel::GiftStep() {
  // Credits the win's gift progress at once and only schedules what the player sees. While a
  // character is left to unlock, the gift panel opens next and its buttons lead on to
  // AfterGiftStep; otherwise AfterGiftStep is called directly.
  GameManager* gm = director();
  PlayerData& record = GameManager::PlayerData();
  std::function<void()> next;
  pc::Ref<LevelComplatePanel> self = RefAs<LevelComplatePanel>();
  if (gm->IsCharacterAvailableToUnlock()) {
    // The new percentage goes into the record before the panel opens, and the callback below reads
    // it back from there. With the default boost of 20, a stored 40 becomes 60 and the bar is then
    // shown 60.
    record.SetGiftUnlockedPercent(character_gifts::AddProgress(record.GiftUnlockedPercent(), percentageBoost));
    TraceGift("progress", record.GiftUnlockedPercent());
    next = [self] {
      LevelComplatePanel* p = self.Get();
      if (p && p->giftPanel.Get()) p->giftPanel.Get()->Show(0, GameManager::PlayerData().GiftUnlockedPercent(), {});
    };
  } else {
    next = [self] {
      if (LevelComplatePanel* p = self.Get()) p->AfterGiftStep();
    };
  }
  // The backdrop waits 2 seconds, then fades from its current alpha to 0.6 in 0.5 seconds, and
  // next runs when the fade ends. Without a backdrop the plain delay of 2.5 seconds keeps the same
  // timing.
  if (pc::Image* bg = background.Get()) {
    pc::Ref<pc::Image> ref = bg->RefAs<pc::Image>();
    pc::TweenTo(
        world(), [ref] { return ref.Get() ? ref.Get()->GetColor().a : 0.0f; },
        [ref](float a) {
          if (pc::Image* img = ref.Get()) {
            pc::Color c = img->GetColor();
            c.a = a;
            img->SetColor(c);
          }
        },
        0.6f, 0.5f, bg)
        .SetDelay(2)
        .OnComplete(std::move(next));
  } else {
    world().DelayedCall(2.5f, std::move(next));
  }
  // This runs before the delayed part, so the progress is saved even if the game is left during
  // the 2.5 seconds of waiting.
  gm->Save();
}

void LevelComplatePanel::AfterGiftStep() {
  GameManager* gm = director();
  if (!gm) return;
  switch (GameManager::GameMode()) {
    case Mode::LINEAR_WITH_STREAK:
      // Process reports through the callback whether a gift is due, and OnGiftAvailable continues
      // from there. With no streak view nobody would answer, so the step goes on as if no gift
      // were due.
      if (WinStreak* streak = winStreak.Get()) {
        pc::Ref<LevelComplatePanel> self = RefAs<LevelComplatePanel>();
        streak->Process(static_cast<float>(GameManager::CurrentWinStreak()), [self](bool available) {
          if (LevelComplatePanel* p = self.Get()) p->OnGiftAvailable(available);
        });
      } else {
        OnGiftAvailable(false);
      }
      break;
    case Mode::LINEAR_WITHOUT_STREAK: OnGiftAvailable(false); break;
    default:
      if (SummaryPopup* summary = gm->UIManager()->summaryPopup) summary->Show();
      break;
  }
}

void LevelComplatePanel::OnGiftAvailable(bool available) {
  GameManager* gm = director();
  if (!gm) return;
  if (GameManager::GameMode() == Mode::NORMAL && gm->result() == GameManager::Result::CHAMPIONSHIP)
    if (pc::RectTransform* champ = champWinner.Get()) champ->gameObject().SetActive(!available);
  // The boxes and the coins popup take turns. When a gift is due the popup steps aside, and
  // OnWinStreakGiftComplete brings it back after the claim; when none is due its video offer is
  // enabled right away.
  CoinsRewardPopup* coins = gm->UIManager()->coinsRewardPopup;
  if (!coins) return;
  if (available)
    coins->HideWithoutCallback();  // the gift boxes take the stage
  else
    coins->EnableReward();
}

// Runs when the bar has finished moving after a progress video. A full bar waits for the player to
// claim or decline; a part-filled one closes by itself after a second and the flow moves on.
void LevelComplatePanel::OnGiftAnimComplete() {
  GiftPanel* gift = giftPanel.Get();
  if (!gift) return;
  if (character_gifts::IsFull(GameManager::PlayerData().GiftUnlockedPercent())) {
    gift->EnableNoThanks(true);  // the bar has shown the claim button already
    return;
  }
  // The delay counts real time, so it runs out even while game time is paused.
  world().DelayedCall(
      1,
      [self = RefAs<LevelComplatePanel>()] {
        LevelComplatePanel* p = self.Get();
        if (!p) return;
        if (GiftPanel* g = p->giftPanel.Get()) g->Hide(true);
        p->AfterGiftStep();
      },
      pc::TimeMode::Real);
}

// --- Buttons of the gift panel ---

void LevelComplatePanel::OnClickBoost() { RequestVideo(RewardType::PROGRESS); }
void LevelComplatePanel::OnClickClaim() { RequestVideo(RewardType::CHARACTER); }

void LevelComplatePanel::RequestVideo(RewardType type) {
  // The granted type comes back through the callback, so the gift panel's two videos share
  // OnRewarded, which picks the effect by type.
  RequestRewardVideo(type, [self = RefAs<LevelComplatePanel>()](RewardType t) {
    if (LevelComplatePanel* p = self.Get()) p->OnRewarded(t);
  });
}

void LevelComplatePanel::OnClickNoThanks() {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm) return;
  if (GiftPanel* gift = giftPanel.Get()) gift->Hide(true);
  PlayerData& record = GameManager::PlayerData();
  // A full gift that is declined is lost; a part-filled one keeps its progress.
  if (character_gifts::IsFull(record.GiftUnlockedPercent())) record.SetGiftUnlockedPercent(0);
  // Traced after the reset above, so a declined full gift is reported as 0, while one declined at
  // 60 is reported as 60.
  TraceGift("declined", record.GiftUnlockedPercent());
  gm->Save();
  // The linear modes and a won championship still have a step to come. After any other round
  // nothing follows, so the main button is shown here to let the player go on.
  switch (GameManager::GameMode()) {
    case Mode::LINEAR_WITH_STREAK:
    case Mode::LINEAR_WITHOUT_STREAK: AfterGiftStep(); break;
    default:
      if (gm->result() == GameManager::Result::CHAMPIONSHIP)
        AfterGiftStep();
      else if (pc::Button* retry = retryBtn.Get())
        retry->gameObject().SetActive(true);
      break;
  }
}

// --- Videos ---

void LevelComplatePanel::OnRewarded(RewardType rewardType) {
  GameManager* gm = director();
  if (!gm) return;
  GiftPanel* gift = giftPanel.Get();
  PlayerData& record = GameManager::PlayerData();
  switch (rewardType) {
    case RewardType::PROGRESS: {
      if (!gift) return;
      gift->CancelNoThanks();
      record.SetGiftUnlockedPercent(character_gifts::AddProgress(record.GiftUnlockedPercent(), percentageBoost));
      TraceGift("progress", record.GiftUnlockedPercent());
      gm->Save();
      // Both buttons are turned off before the bar starts to move, so neither another video nor a
      // decline can cut in before OnGiftAnimComplete decides what comes next.
      gift->EnableBoost(false);
      gift->EnableNoThanks(false);
      gift->UpdateProgress(0, record.GiftUnlockedPercent(), false, [self = RefAs<LevelComplatePanel>()] {
        if (LevelComplatePanel* p = self.Get()) p->OnGiftAnimComplete();
      });
      gm->PlayConfetti();
      break;
    }
    case RewardType::ONE_SLAP_REWARD:
      // The second chance leaves the round end flow: play resumes and AfterGiftStep is not called
      // from here.
      gm->UIManager()->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
      gm->ResetPlayers(false, true);
      break;
    case RewardType::CHARACTER: RevealCharacter(); break;
    default: break;
  }
}

void LevelComplatePanel::RevealCharacter() {
  GameManager* gm = director();
  // The unlock comes first, as the preview below reads the unlocked character's id from the
  // record.
  gm->UnlockGift();
  // A preview that is still up is ended before revealed_ is overwritten, since that Ref is what
  // EndCharacterPreview is given to take it down.
  if (revealed_.Get()) EndCharacterPreview(*gm, revealed_);
  revealed_ = ShowCharacterPreview(*gm, GameManager::PlayerData().UnlockedCharId());
  if (GiftPanel* gift = giftPanel.Get()) gift->EnablePreview(true);
  gm->PlayConfetti();
  // The character stays on show for 3 real seconds. Then the preview is ended, the gift panel
  // closes and the flow rejoins AfterGiftStep, like the other gift paths.
  world().DelayedCall(
      3,
      [self = RefAs<LevelComplatePanel>()] {
        LevelComplatePanel* p = self.Get();
        GameManager* g = p ? p->director() : nullptr;
        if (!g) return;
        EndCharacterPreview(*g, p->revealed_);
        if (GiftPanel* gift = p->giftPanel.Get()) {
          gift->EnablePreview(false);
          gift->Hide(true);
        }
        p->AfterGiftStep();
      },
      pc::TimeMode::Real);
}

// --- The streak's gift boxes ---

void LevelComplatePanel::OnClickGiftBox(pc::SceneObject& box) {
  GiftBox* gift = box.GetComponent<GiftBox>();
  // A box that is already open ignores further taps, so its gift can't be started twice.
  if (!gift || gift->opened()) return;
  if (WinStreak* streak = winStreak.Get()) streak->HideBoxes(box);
}

void LevelComplatePanel::UnlockCharacterOnWinStreak() {
  GameManager* gm = director();
  gm->UnlockGift();
  gm->PlayConfetti();
}

void LevelComplatePanel::OnWinStreakGiftComplete(GiftBox& giftBox) {
  GameManager* gm = director();
  if (!gm) return;
  const int32_t noOfCoins = giftBox.coins();
  // A character box pays its coins instead when no character is left to unlock, so the claim still
  // gives something.
  if (giftBox.winStreakGift() == GiftBox::WinStreakGift::CHARACTER && gm->IsCharacterAvailableToUnlock())
    UnlockCharacterOnWinStreak();
  else
    PayCoins(*gm, noOfCoins, GetComponent<pc::RectTransform>(), "streak_gift");
  const int32_t streakNow = win_streak_rules::StreakAfterClaim(GameManager::CurrentWinStreak());
  // The new streak is stored before the view is shown again, so whatever reads it from here on
  // gets the value after the claim.
  GameManager::SetCurrentWinStreak(streakNow);
  pc::TraceEvent("streak", [&] { return pc::TraceFields{{"event", "after_claim"}, {"streak", streakNow}}; });
  if (WinStreak* streak = winStreak.Get()) streak->Show();
  // OnGiftAvailable hid this popup to make room for the boxes; now it returns with its video offer
  // enabled.
  if (CoinsRewardPopup* coins = gm->UIManager()->coinsRewardPopup) {
    coins->Activate();
    coins->EnableReward();
  }
}

}  // namespace game
