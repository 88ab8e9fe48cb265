/*
 * Drives the gift bar and decides which button the player gets once it has filled. Show resets the
 * pictures, starts the fill through UpdateProgress and schedules the decline button; the end of
 * the fill reveals claim or boost and then runs the caller's callback. Preview and Hide put the
 * buttons away again. The fill tween and the pending decline reveal are kept as handles so that a
 * later call can stop them.
 */
#include "game/ui/gift_panel.h"

#include "game/progression/character_gifts.h"
#include "game/shared/number_format.h"
#include "game/ui/result_rows.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"

namespace game {

void GiftPanel::Init() {
  EnableClaim(false);
  Util::Show(unlockPercentTxt, true);
}

void GiftPanel::Show(int32_t from, int32_t to, std::function<void()> callback) {
  Util::Show(unlockPercentTxt, true);
  Util::Show(giftImg, true);
  Util::Show(previewImg, false);
  EnableNoThanks(false);
  gameObject().SetActive(true);
  // Over a screen that has gone already (the player moved on), nothing to show.
  if (!gameObject().ActiveInHierarchy()) return;
  FadeIn();
  UpdateProgress(from, to, true, std::move(callback));
  EnableNoThanks(true);
  result_rows::Pulse(boostBtn.Get());
  result_rows::Pulse(claimBtn.Get());
}

void GiftPanel::UpdateProgress(int32_t /*from*/, int32_t to, bool enableBoost, std::function<void()> callback) {
  const int32_t shown = character_gifts::ShownPercent(to);
  pc::RectTransform* mask = maskImg.Get();
  if (mask) {
    const pc::Vec3 s = mask->transform().LocalScale();
    mask->transform().SetLocalScale({s.x, 0, s.z});
  }
  // The label shows the final percentage at once; only the bar grows towards it.
  if (pc::Text* t = unlockPercentTxt.Get()) t->SetText(FormatPattern("{0}%", {shown}));
  // An earlier fill must stop, or two tweens would write the same scale.
  fill_.Kill();
  pc::Ref<GiftPanel> self = RefAs<GiftPanel>();
  auto done = [self, enableBoost, full = character_gifts::IsFull(shown), callback = std::move(callback)] {
    GiftPanel* p = self.Get();
    if (!p) return;
    if (full) {
      p->EnableClaim(true);
      Util::Show(p->unlockPercentTxt, false);
    } else {
      p->EnableBoost(enableBoost);
    }
    if (callback) callback();
  };
  // 45 percent becomes a vertical scale of 0.45.
  const float target = static_cast<float>(shown) / 100.0f;
  // Without a bar there is nothing to wait for, so the buttons and the callback come immediately.
  if (!mask) {
    done();
    return;
  }
  pc::Ref<pc::RectTransform> maskRef = mask->RefAs<pc::RectTransform>();
  fill_ = pc::TweenValue(world(), 0, target, 1, [maskRef](float v) {
            if (pc::RectTransform* m = maskRef.Get()) {
              const pc::Vec3 s = m->transform().LocalScale();
              m->transform().SetLocalScale({s.x, v, s.z});
            }
          }, mask).OnComplete(std::move(done));
}

void GiftPanel::EnableClaim(bool enable) {
  Util::ShowButton(claimBtn, enable);
  Util::Show(unlockPercentTxt, !enable);
}

void GiftPanel::EnableBoost(bool enable) { Util::ShowButton(boostBtn, enable); }

void GiftPanel::EnableNoThanks(bool enable) {
  // Both paths drop the pending reveal first: a hidden button must not reappear later, and a
  // restarted wait must not leave two running.
  noThanksDelayedCall.Kill();
  if (!enable) {
    Util::ShowButton(noThanksBtn, false);
    return;
  }
  noThanksDelayedCall = ShowAfterDeclineDelay(world(), noThanksBtn);
}

void GiftPanel::CancelNoThanks() { noThanksDelayedCall.Kill(); }

void GiftPanel::EnablePreview(bool enable) {
  noThanksDelayedCall.Kill();
  EnableClaim(false);
  Util::Show(giftImg, false);
  EnableNoThanks(false);
  // Has to come after EnableClaim(false), which turns the percentage label on.
  Util::Show(unlockPercentTxt, false);
  Util::Show(previewImg, enable);
}

void GiftPanel::Hide(bool instant) {
  EnableBoost(false);
  EnableClaim(false);
  EnableNoThanks(false);
  if (!instant) {
    // A panel that is not up has nothing to fade (and a fade needs it active).
    if (gameObject().ActiveInHierarchy()) FadeOut();
    return;
  }
  SetInput(false);
  gameObject().SetActive(false);
}

float GiftPanel::Fill() const {
  pc::RectTransform* mask = maskImg.Get();
  return mask ? mask->transform().LocalScale().y : 0;
}

}  // namespace game
