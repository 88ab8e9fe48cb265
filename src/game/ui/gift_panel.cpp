#include "game/ui/gift_panel.h"

#include "game/progression/character_gifts.h"
#include "game/services/ad_manager.h"
#include "game/shared/number_format.h"
#include "game/ui/util.h"

namespace game {

namespace {
float NoThxDelay() {
  AdManager* ads = AdManager::Instance();
  return ads ? ads->NoThxDelay() : 0;
}

void ShowObject(const pc::Ref<pc::SceneObject>& o, bool show) {
  if (pc::SceneObject* obj = o.Get()) obj->SetActive(show);
}

template <class T>
void ShowWidget(const pc::Ref<T>& w, bool show) {
  if (T* t = w.Get()) t->gameObject().SetActive(show);
}

void Pulse(const pc::Ref<pc::Button>& b) {
  if (pc::Button* button = b.Get()) Util::Scale(button->gameObject(), 1.1f, 0.3f, -1, pc::LoopType::Yoyo);
}
}  // namespace

void GiftPanel::Init() {
  EnableClaim(false);
  ShowWidget(unlockPercentTxt, true);
}

void GiftPanel::Show(int32_t from, int32_t to, std::function<void()> callback) {
  ShowWidget(unlockPercentTxt, true);
  ShowObject(giftImg, true);
  ShowWidget(previewImg, false);
  EnableNoThanks(false);
  gameObject().SetActive(true);
  // Over a screen that has gone already (the player moved on), nothing to show.
  if (!gameObject().ActiveInHierarchy()) return;
  FadeIn();
  UpdateProgress(from, to, true, std::move(callback));
  EnableNoThanks(true);
  Pulse(boostBtn);
  Pulse(claimBtn);
}

void GiftPanel::UpdateProgress(int32_t /*from*/, int32_t to, bool enableBoost, std::function<void()> callback) {
  const int32_t shown = character_gifts::ShownPercent(to);
  pc::RectTransform* mask = maskImg.Get();
  if (mask) {
    const pc::Vec3 s = mask->transform().LocalScale();
    mask->transform().SetLocalScale({s.x, 0, s.z});
  }
  if (pc::Text* t = unlockPercentTxt.Get()) t->SetText(FormatPattern("{0}%", {shown}));
  fill_.Kill();
  pc::Ref<GiftPanel> self = RefAs<GiftPanel>();
  auto done = [self, enableBoost, full = character_gifts::IsFull(shown), callback = std::move(callback)] {
    GiftPanel* p = self.Get();
    if (!p) return;
    if (full) {
      p->EnableClaim(true);
      ShowWidget(p->unlockPercentTxt, false);
    } else {
      p->EnableBoost(enableBoost);
    }
    if (callback) callback();
  };
  const float target = static_cast<float>(shown) / 100.0f;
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
  ShowWidget(unlockPercentTxt, !enable);
}

void GiftPanel::EnableBoost(bool enable) { Util::ShowButton(boostBtn, enable); }

void GiftPanel::EnableNoThanks(bool enable) {
  noThanksDelayedCall.Kill();
  if (!enable) {
    Util::ShowButton(noThanksBtn, false);
    return;
  }
  noThanksDelayedCall = world().DelayedCall(
      NoThxDelay(),
      [self = RefAs<GiftPanel>()] {
        if (GiftPanel* p = self.Get()) Util::ShowButton(p->noThanksBtn, true);
      },
      pc::TimeMode::Real);
}

void GiftPanel::CancelNoThanks() { noThanksDelayedCall.Kill(); }

void GiftPanel::EnablePreview(bool enable) {
  noThanksDelayedCall.Kill();
  EnableClaim(false);
  ShowObject(giftImg, false);
  EnableNoThanks(false);
  ShowWidget(unlockPercentTxt, false);
  ShowWidget(previewImg, enable);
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
