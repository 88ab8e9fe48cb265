/*
 * Walks the player through up to four consent pages and ends in one pair of yes/no answers. Init
 * connects the buttons once and leaves the popup inactive; Show then loads the switches, picks the
 * page and holds game time. The page handlers either swap pages or go through Close, which reports
 * the answer before Hide starts the closing animation. The time hold taken in Show is given back
 * in Hide and again in OnDisable.
 */
#include "game/ui/gdpr_popup.h"

#include "game/presentation/haptic_manager.h"
#include "game/services/ad_manager.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

namespace {
constexpr float kScaleSeconds = 0.1f;
}  // namespace

GDPRPopup::GDPRPopup() {
  duration = 0.5f;
  // It stops game time; its own fades and tweens must not stop with it.
  realTime = true;
}

void GDPRPopup::Init() {
  // Guards against a second Init adding the listeners again, which would run every handler twice
  // per click.
  if (!wired_) {
    wired_ = true;
    // The listeners hold a reference that is looked up at click time, so a click after the popup
    // is gone does nothing.
    auto wire = [self = RefAs<GDPRPopup>()](const pc::Ref<pc::Button>& b, void (GDPRPopup::*handler)()) {
      if (pc::Button* button = b.Get()) button->onClick.AddListener([self, handler] {
          if (GDPRPopup* p = self.Get()) (p->*handler)();
        });
    };
    wire(buttons.iSupport, &GDPRPopup::OnClickISupport);
    wire(buttons.manageDataSettings, &GDPRPopup::OnClickManageDataSettings);
    wire(buttons.next, &GDPRPopup::OnClickNext);
    wire(buttons.back, &GDPRPopup::OnClickBack);
    wire(buttons.accept, &GDPRPopup::OnClickAccept);
    wire(buttons.fixSettings, &GDPRPopup::OnClickFixSettings);
    wire(buttons.understand, &GDPRPopup::OnClickUnderstand);
    int index = 0;
    for (const pc::Ref<ImageButton>* sw : {&analyticsBtn, &advertisingBtn}) {
      if (ImageButton* b = sw->Get())
        b->clickEvent.AddListener([self = RefAs<GDPRPopup>(), index] {
          if (GDPRPopup* p = self.Get()) p->OnSettingsOff(index);
        });
      ++index;
    }
  }
  gameObject().SetActive(false);
}

std::array<pc::SceneObject*, 4> GDPRPopup::Pages() const { return {page1.Get(), page2.Get(), page3.Get(), page4.Get()}; }

int GDPRPopup::ShownPage() const {
  if (!IsShown()) return 0;
  const auto pages = Pages();
  for (int i = 0; i < 4; ++i)
    if (pages[static_cast<size_t>(i)] && pages[static_cast<size_t>(i)]->ActiveSelf()) return i + 1;
  return 0;
}

void GDPRPopup::ShowPage(int page) {
  const auto pages = Pages();
  for (int i = 0; i < 4; ++i)
    if (pc::SceneObject* p = pages[static_cast<size_t>(i)]) p->SetActive(i + 1 == page);
}

void GDPRPopup::Show(int pageIndex) {
  if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
  // Hide may still be shrinking the popup; its tween must stop before this one scales back to 1.
  pc::KillTweens(&transform());
  pc::TweenScale(transform(), 1.0f, kScaleSeconds).SetUpdate(pc::TimeMode::Real);
  // Page 4 comes only after an acceptance with a switch off: Show(4) shows no page.
  ShowPage(pageIndex >= 1 && pageIndex <= 3 ? pageIndex : 0);
  gameObject().SetActive(true);
  BlockTaps();
  FadeIn();
  hold_.Take(world());
  // The switches start from what was saved, not from how they were last left.
  analyticsOn = record_ ? record_->AnalyticsOn() : true;
  advertisingOn = record_ ? record_->AdvertisingOn() : true;
  if (ImageButton* b = analyticsBtn.Get()) {
    // SetOn changes only the flag, so RefreshUI has to follow for the picture to match.
    b->SetOn(analyticsOn);
    b->RefreshUI();
  }
  if (ImageButton* b = advertisingBtn.Get()) {
    b->SetOn(advertisingOn);
    b->RefreshUI();
  }
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "gdpr"}, {"page", ShownPage()}}; });
}

void GDPRPopup::Hide() {
  // Game time resumes as the closing animation begins, not when it ends.
  hold_.Release(world());
  pc::KillTweens(&transform());
  pc::TweenScale(transform(), 0.0f, kScaleSeconds).SetUpdate(pc::TimeMode::Real);
  FadeOut();  // deactivates the popup at its end
}

void GDPRPopup::Close(bool analytics, bool advertising) {
  onCloseGDPR.Invoke(analytics, advertising);
  Hide();
}

void GDPRPopup::OnClickISupport() {
  HapticManager::HaptickHeavy();
  Close(true, true);
}

void GDPRPopup::OnClickManageDataSettings() {
  HapticManager::HaptickHeavy();
  ShowPage(2);
}

void GDPRPopup::OnClickNext() {
  HapticManager::HaptickHeavy();
  ShowPage(3);
}

void GDPRPopup::OnClickBack() {
  HapticManager::HaptickHeavy();
  ShowPage(2);
}

void GDPRPopup::OnClickAccept() {
  HapticManager::HaptickHeavy();
  // A switch that isn't there counts as off. Analytics on with advertising off leads to page 4,
  // and OnClickUnderstand would then report true, false.
  const bool analytics = analyticsBtn.Get() && analyticsBtn.Get()->On();
  const bool advertising = advertisingBtn.Get() && advertisingBtn.Get()->On();
  if (analytics && advertising)
    Close(true, true);
  else
    ShowPage(4);
}

void GDPRPopup::OnClickFixSettings() {
  HapticManager::HaptickHeavy();
  ShowPage(3);
}

void GDPRPopup::OnClickUnderstand() {
  HapticManager::HaptickHeavy();
  Close(analyticsBtn.Get() && analyticsBtn.Get()->On(), advertisingBtn.Get() && advertisingBtn.Get()->On());
}

void GDPRPopup::OnSettingsOff(int /*index*/) { HapticManager::HaptickHeavy(); }

// Covers the popup being switched off without Hide, which would otherwise leave the hold in place.
void GDPRPopup::OnDisable() { hold_.Release(world()); }

}  // namespace game
