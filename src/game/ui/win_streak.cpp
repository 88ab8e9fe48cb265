/*
 * Runs the win-streak gift round: a streak that earns gifts puts shuffled boxes up, one is tapped
 * and opened, and its content is claimed or, after a reward video, passed over for another box.
 * Show has to come before Process, because it hides the gift view and clears the choice that
 * Process sets up. From there HideBoxes plays the opening, Reveal shows the content, and
 * OnClickGiftClaim or OnRewarded follows. choosing_ lets one tap through per choice, selectedBox_
 * carries the pick to the reveal and the claim, and opening_ is the sequence between tap and
 * reveal.
 */
#include "game/ui/win_streak.h"

#include <string>
#include <utility>
#include <vector>

#include "game/match/game_manager.h"
#include "game/progression/win_streak_rules.h"
#include "game/ui/character_preview.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

namespace {

// A fade still running on the glow would overwrite the alpha set here, so it is killed first.
void SetGlow(const pc::Ref<pc::CanvasGroup>& glow, float alpha) {
  if (pc::CanvasGroup* g = glow.Get()) {
    pc::KillTweens(g);
    g->SetAlpha(alpha);
  }
}

const char* GiftName(GiftBox::WinStreakGift g) {
  switch (g) {
    case GiftBox::WinStreakGift::SMALL_COINS: return "SMALL_COINS";
    case GiftBox::WinStreakGift::BIG_COINS: return "BIG_COINS";
    case GiftBox::WinStreakGift::CHARACTER: return "CHARACTER";
  }
  return "";
}

}  // namespace

void WinStreak::SetDirector(GameManager& director) { director_ = director.RefAs<GameManager>(); }

// Null for an index past the end, a dead reference or a group without a GiftBox; callers loop over
// all the boxes and skip these.
GiftBox* WinStreak::Box(size_t i) const {
  pc::CanvasGroup* g = i < boxes.size() ? boxes[i].Get() : nullptr;
  return g ? g->GetComponent<GiftBox>() : nullptr;
}

void WinStreak::Init() {
  SetGlow(giftOpenEffect, 0);
  Hide();
}

namespace {
/// A box that may still be tapped, or one that takes no more taps.
void SetTappable(pc::CanvasGroup& box, bool tappable) {
  box.SetInteractable(tappable);
  box.SetBlocksRaycasts(tappable);
}
}  // namespace

void WinStreak::Show() {
  retryRewardUsed_ = false;
  choosing_ = false;
  // An opening left over from an earlier round would otherwise end in Reveal, on top of the fresh
  // view.
  opening_.Kill();
  Util::Show(giftUI, false);
  if (pc::SceneObject* view = giftUI.Get())
    if (auto* ui = view->GetComponent<GiftUI>()) ui->EnableAnimator(true);
  if (pc::Slider* slider = winStreakSlider.Get())
    if (pc::Transform* track = slider->transform().Parent()) track->object().SetActive(true);
  for (size_t i = 0; i < boxes.size(); ++i)
    if (GiftBox* box = Box(i)) {
      box->ResetCap();
      SetTappable(*boxes[i].Get(), true);
    }
  Util::Show(coinImg, false);
  Util::Show(coinTxt, false);
  Util::Show(characterImg, false);
  Util::ShowButton(retryGiftBtn, false);
  Util::ShowButton(claimGiftBtn, false);
  SetGlow(giftOpenEffect, 0);
  gameObject().SetActive(true);
}

void WinStreak::Hide() {
  opening_.Kill();
  choosing_ = false;
  gameObject().SetActive(false);
}

void WinStreak::UpdateSlider(float winStreak) {
  pc::Slider* slider = winStreakSlider.Get();
  if (!slider) return;
  // Two live tweens would pull the value towards different targets when the streak changes within
  // the second.
  pc::KillTweens(slider);
  pc::TweenValue(*slider, win_streak_rules::SliderTarget(winStreak), 1);
}

// The boxes are dealt before the callback runs, so a listener told true finds them ready; when
// told false, onAnimCompleteEvent has already fired.
void WinStreak::Process(float winStreak, const std::function<void(bool)>& onGiftAvailable) {
  OnReachWinStreakEvent(winStreak);
  const bool offered = win_streak_rules::GiftsAt(winStreak).has_value();
  pc::TraceEvent("streak", [&] {
    return pc::TraceFields{{"event", "process"}, {"streak", winStreak}, {"boxes", offered}};
  });
  if (onGiftAvailable) onGiftAvailable(offered);
}

void WinStreak::OnReachWinStreakEvent(float winStreak) {
  std::vector<GiftBox*> order;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (GiftBox* box = Box(i)) order.push_back(box);
  // A uniform shuffle: each place swaps with a random one from itself to the last.
  if (pc::Random* random = services().random)
    for (size_t i = 0; i + 1 < order.size(); ++i)
      std::swap(order[i], order[static_cast<size_t>(random->RangeInt(static_cast<int32_t>(i),
                                                                     static_cast<int32_t>(order.size())))]);
  const GiftBox::WinStreakGift kinds[] = {GiftBox::WinStreakGift::SMALL_COINS, GiftBox::WinStreakGift::BIG_COINS,
                                          GiftBox::WinStreakGift::CHARACTER};
  // Kinds go round in turn over the shuffled order: three boxes get one of each, and a fourth
  // would be SMALL_COINS again (3 % 3 = 0). Without a random service the order is that of the
  // boxes list.
  for (size_t i = 0; i < order.size(); ++i) {
    order[i]->SetOpened(false);
    order[i]->SetWinStreakGift(kinds[i % 3]);
  }
  const auto gifts = win_streak_rules::GiftsAt(winStreak);
  // With nothing to give, the round ends here: completion is signalled and choosing_ is not
  // raised.
  if (!gifts) {
    onAnimCompleteEvent.Invoke();
    return;
  }
  if (pc::Slider* slider = winStreakSlider.Get())
    if (pc::Transform* track = slider->transform().Parent()) track->object().SetActive(false);
  GiftUI* view = giftUI.Get() ? giftUI.Get()->GetComponent<GiftUI>() : nullptr;
  if (view) {
    view->SetSmallCoins(gifts->smallCoins);
    view->SetBigCoins(gifts->bigCoins);
  }
  // A CHARACTER box carries the big amount too, since Reveal falls back to coins when no character
  // can be unlocked.
  for (GiftBox* box : order)
    box->SetCoins(box->winStreakGift() == GiftBox::WinStreakGift::SMALL_COINS ? gifts->smallCoins : gifts->bigCoins);
  Util::Show(titleTxt, true);
  Util::Show(giftUI, true);
  choosing_ = true;
}

// Takes the tap on a box. An object without a GiftBox, an opened box, or a tap while no choice is
// pending is ignored, so a second tap during the opening changes nothing.
void WinStreak::HideBoxes(pc::SceneObject& boxObject) {
  GiftBox* chosen = boxObject.GetComponent<GiftBox>();
  if (!chosen || chosen->opened() || !choosing_) return;
  choosing_ = false;
  for (const auto& g : boxes)
    if (pc::CanvasGroup* group = g.Get()) SetTappable(*group, false);
  selectedBox_ = chosen->RefAs<GiftBox>();
  chosen->SetOpened(true);
  Util::Show(titleTxt, false);
  pc::TraceEvent("streak", [&] {
    return pc::TraceFields{{"event", "open"}, {"gift", GiftName(chosen->winStreakGift())}, {"coins", chosen->coins()}};
  });
  for (size_t i = 0; i < boxes.size(); ++i)
    if (pc::CanvasGroup* g = boxes[i].Get(); g && g->GetComponent<GiftBox>() != chosen) pc::TweenFade(*g, 0, 0.3f);

  auto* rect = boxObject.GetComponent<pc::RectTransform>();
  auto* group = boxObject.GetComponent<pc::CanvasGroup>();
  opening_.Kill();
  // With every widget present the steps add up to 4.4 s before Reveal: 1.5 move and swell, 0.3
  // pause, 0.5 cap, 0.3, 0.5 box fade, 0.3, 0.5 glow, 0.5. A missing widget only drops its own
  // step.
  opening_ = pc::MakeSequence(world());
  if (rect) {
    // The tween's closures outlive this call, so they hold a reference and check it on each use.
    pc::Ref<pc::RectTransform> r = rect->RefAs<pc::RectTransform>();
    opening_.Append(pc::TweenTo(
        world(), [r] { return r.Get() ? r.Get()->AnchoredPosition() : pc::Vec2{}; },
        [r](pc::Vec2 v) {
          if (pc::RectTransform* t = r.Get()) t->SetAnchoredPosition(v);
        },
        pc::Vec2{0, 140}, 1.5f, rect));
    opening_.Join(pc::TweenScale(rect->transform(), 1.5f, 1.5f));
  }
  opening_.AppendInterval(0.3f);
  if (pc::RectTransform* cap = chosen->capTrans.Get()) {
    pc::Ref<pc::RectTransform> c = cap->RefAs<pc::RectTransform>();
    opening_.Append(pc::TweenTo(
        world(), [c] { return c.Get() ? c.Get()->AnchoredPosition().y : 0.0f; },
        [c](float y) {
          if (pc::RectTransform* t = c.Get()) t->SetAnchoredPosition({t->AnchoredPosition().x, y});
        },
        390, 0.5f, cap));
  }
  opening_.AppendInterval(0.3f);
  if (group) opening_.Append(pc::TweenFade(*group, 0, 0.5f));
  opening_.AppendInterval(0.3f);
  if (pc::CanvasGroup* glow = giftOpenEffect.Get()) opening_.Append(pc::TweenFade(*glow, 1, 0.5f));
  opening_.AppendInterval(0.5f);
  opening_.OnComplete([self = RefAs<WinStreak>()] {
    if (WinStreak* w = self.Get()) w->Reveal();
  });
}

// Ends the opening by swapping the boxes for the content of the chosen one. If that box is gone,
// no content or buttons appear.
void WinStreak::Reveal() {
  Util::Show(giftUI, false);
  GiftBox* box = selectedBox_.Get();
  if (!box) return;
  GameManager* gm = director_.Get();
  auto showCoins = [&] {
    if (pc::Text* t = coinTxt.Get()) t->SetText("X" + std::to_string(box->coins()));
    Util::Show(coinImg, true);
    Util::Show(coinTxt, true);
  };
  switch (box->winStreakGift()) {
    case GiftBox::WinStreakGift::CHARACTER:
      Util::Show(coinImg, false);
      Util::Show(coinTxt, false);
      if (gm && gm->IsCharacterAvailableToUnlock())
        CharacterPreview();
      else
        showCoins();
      break;
    case GiftBox::WinStreakGift::BIG_COINS:
    case GiftBox::WinStreakGift::SMALL_COINS:
      Util::Show(characterImg, false);
      showCoins();
      break;
  }
  // The retry is offered until one has been rewarded; Show makes it available again.
  Util::ShowButton(retryGiftBtn, !retryRewardUsed_);
  Util::ShowButton(claimGiftBtn, true);
  if (pc::Button* claim = claimGiftBtn.Get()) Util::Scale(claim->gameObject(), 1.1f, 0.3f, -1, pc::LoopType::Yoyo);
}

void WinStreak::CharacterPreview() {
  GameManager* gm = director_.Get();
  if (!gm) return;
  // The old preview has to end before its handle is overwritten below.
  DropPreview();
  unlockedCharObj_ = ShowCharacterPreview(*gm, gm->NextUnlockableChar());
  Util::Show(characterImg, true);
}

void WinStreak::DropPreview() {
  if (GameManager* gm = director_.Get(); gm && unlockedCharObj_.Get()) EndCharacterPreview(*gm, unlockedCharObj_);
}

// The event goes out last, with the panel already hidden and the preview ended; without a chosen
// box it is not sent.
void WinStreak::OnClickGiftClaim() {
  Hide();
  DropPreview();
  GiftBox* box = selectedBox_.Get();
  pc::TraceEvent("streak", [&] {
    return pc::TraceFields{{"event", "claim"}, {"gift", box ? GiftName(box->winStreakGift()) : ""},
                           {"coins", box ? box->coins() : 0}};
  });
  if (box) onWinStreakGiftCompleteEvent.Invoke(*box);
}

void WinStreak::OnClickGiftRetry() {
  RequestRewardVideo(AdManager::RewardType::RETRY_GIFT_REWARD, [self = RefAs<WinStreak>()](AdManager::RewardType t) {
    if (WinStreak* w = self.Get()) w->OnRewarded(t);
  });
}

// Reopens the choice among the boxes not yet opened. Kinds and coins stay as dealt, so of three
// boxes the other two remain with their contents.
void WinStreak::OnRewarded(AdManager::RewardType rewardType) {
  if (rewardType != AdManager::RewardType::RETRY_GIFT_REWARD) return;
  DropPreview();
  retryRewardUsed_ = true;
  Util::Show(coinImg, false);
  Util::Show(characterImg, false);
  Util::ShowButton(retryGiftBtn, false);
  Util::ShowButton(claimGiftBtn, false);
  SetGlow(giftOpenEffect, 0);
  for (size_t i = 0; i < boxes.size(); ++i) {
    pc::CanvasGroup* g = boxes[i].Get();
    if (!g) continue;
    // HideBoxes left fades and a swell on these groups; they are stopped and undone so the boxes
    // show again at full size.
    pc::KillTweens(g);
    g->SetAlpha(1);
    g->transform().SetLocalScale({1, 1, 1});
    GiftBox* box = g->GetComponent<GiftBox>();
    const bool opened = box && box->opened();
    // The opened box stays in view without its cap and takes no taps.
    if (opened)
      if (pc::SceneObject* cap = box->Cap()) cap->SetActive(false);
    SetTappable(*g, !opened);
  }
  // HideBoxes turns taps away until this is raised again.
  choosing_ = true;
  Util::Show(titleTxt, true);
  if (pc::SceneObject* view = giftUI.Get()) {
    if (auto* ui = view->GetComponent<GiftUI>()) ui->EnableAnimator(true);
    view->SetActive(false);  // shown again below: the entrance plays
    view->SetActive(true);
  }
  pc::TraceEvent("streak", [&] { return pc::TraceFields{{"event", "retry"}}; });
}

}  // namespace game
