/*
 * Keeps a gift box's closed look and plays the staggered entrance of the three boxes.
 * GiftUI::OnEnable starts the entrance while its flag is on, and the last box's tween clears that
 * flag, so showing the view again leaves the boxes alone until EnableAnimator(true).
 */
#include "game/ui/gift_box.h"

#include <string>

#include "platform/tween.h"
#include "platform/ui_canvas.h"

namespace game {

pc::SceneObject* GiftBox::Cap() const {
  pc::RectTransform* cap = capTrans.Get();
  return cap ? &cap->gameObject() : nullptr;
}

void GiftBox::ResetCap() {
  if (pc::RectTransform* cap = capTrans.Get()) {
    pc::KillTweens(&cap->transform());
    cap->SetAnchoredPosition(kCapPosition);
    cap->gameObject().SetActive(true);
  }
  opened_ = false;
  // Running tweens stop first, or they would overwrite the alpha and scale set below.
  pc::KillTweens(&transform());
  if (auto* group = GetComponent<pc::CanvasGroup>()) {
    pc::KillTweens(group);
    group->SetAlpha(1);
  }
  transform().SetLocalScale({1, 1, 1});
}

void GiftUI::SetSmallCoins(int32_t coins) {
  if (pc::Text* t = smallCoinsTxt.Get()) t->SetText("X" + std::to_string(coins));
}

void GiftUI::SetBigCoins(int32_t coins) {
  if (pc::Text* t = bigCoinsTxt.Get()) t->SetText("X" + std::to_string(coins));
}

void GiftUI::OnEnable() {
  if (!animatorOn_) return;
  // The entrance: every box back at its place, swinging in one after another.
  for (size_t i = 0; i < boxes.size(); ++i) {
    pc::RectTransform* box = boxes[i].Get();
    if (!box) continue;
    pc::KillTweens(&box->transform());
    box->SetAnchoredPosition(homes[i]);
    box->transform().SetLocalScale({0.2f, 0.2f, 1});
    // The starts are 0, 0.12 and 0.24 s, so the last box settles after about 0.59 s.
    auto t = pc::TweenScale(box->transform(), 1.0f, 0.35f).SetEase(pc::Ease::OutBack).SetDelay(0.12f * float(i));
    if (i + 1 == boxes.size())
      t.OnComplete([self = RefAs<GiftUI>()] {
        if (GiftUI* ui = self.Get()) ui->OnAnimationComplete();
      });
  }
}

}  // namespace game
