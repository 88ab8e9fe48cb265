/*
 * Runs the pause popup. Bind hands it the record, the save and the consent popup, Init wires the
 * buttons and hides it, and Show and Hide then switch it on and off while a TimeHold stops game
 * time. A tap reaches its OnClick method through a reference that is checked first. Until Bind has
 * run, the haptics switch does nothing and its picture shows off.
 */
#include "game/ui/settings_popup.h"

#include "game/presentation/haptic_manager.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/ui_manager.h"
#include "game/ui/open_hyperlinks.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

SettingsPopup::SettingsPopup() {
  duration = 0.5f;
  // It stops game time; its own fades must not stop with it.
  realTime = true;
}

void SettingsPopup::Bind(PlayerData& record, std::function<void()> save, GDPRPopup* gdprPopup) {
  record_ = &record;
  save_ = std::move(save);
  gdprPopup_ = gdprPopup;
}

void SettingsPopup::Init() {
  // A second Init must not add the listeners again: one tap would then switch haptics twice and
  // end where it began.
  if (!wired_) {
    wired_ = true;
    auto self = RefAs<SettingsPopup>();
    auto wire = [self](const pc::Ref<pc::Button>& b, std::function<void(SettingsPopup&)> handler) {
      if (pc::Button* button = b.Get()) button->onClick.AddListener([self, handler] {
          if (SettingsPopup* p = self.Get()) handler(*p);
        });
    };
    wire(hapticBtn, [](SettingsPopup& p) { p.OnClickHaptic(); });
    wire(privacyBtn, [](SettingsPopup& p) { p.OnClickPrivacyPolicy(); });
    wire(closeBtn, [](SettingsPopup& p) { p.Hide(false); });
    wire(quitBtn, [](SettingsPopup& p) { p.OnClickQuit(); });
    for (int i = 0; i < static_cast<int>(socialBtns.size()); ++i)
      wire(socialBtns[static_cast<size_t>(i)], [i](SettingsPopup& p) { p.OnClickSocial(i); });
  }
  // Switched off directly, as Hide could bring up the cross-promotion tile at start-up.
  gameObject().SetActive(false);
}

void SettingsPopup::Show() {
  RefreshUI();
  gameObject().SetActive(true);
  BlockTaps();
  FadeIn();
  hold_.Take(world());
  pc::TraceEvent("popup", [] { return pc::TraceFields{{"name", "settings"}}; });
}

void SettingsPopup::RefreshUI() {
  const bool haptic = record_ && record_->Haptic();
  if (pc::Button* b = hapticBtn.Get()) ShowStatePicture(b->gameObject(), haptic ? hapticOnSprite : hapticOffSprite);
  // Shown once the rules apply; never hidden here (the scene starts it hidden).
  if (record_ && record_->ConsentApplied()) Util::ShowButton(privacyBtn, true);
  // With haptics on, opening the popup buzzes too, not just switching them on.
  if (haptic) HapticManager::HaptickHeavy();
}

void SettingsPopup::Hide(bool instant) {
  // Let go before the fade, so game time already runs while the popup fades out.
  hold_.Release(world());
  if (IsShown()) {
    if (instant)
      gameObject().SetActive(false);
    else
      FadeOut();
  }
  // Opening the settings covered the cross-promotion tile.
  if (UIManager::crossPoromoVisible()) UIManager::ShowCrossPromoPopup();
}

void SettingsPopup::OnClickHaptic() {
  if (!record_) return;
  record_->SetHaptic(!record_->Haptic());
  if (save_) save_();
  RefreshUI();
}

const std::string* SettingsPopup::SocialUrl(int index) const {
  switch (static_cast<SocialMedia>(index)) {
    case SocialMedia::TWITTER: return &twitterUrl;
    case SocialMedia::INSTAGRAM: return &instagramUrl;
    case SocialMedia::FACEBOOK: return &fbUrl;
    case SocialMedia::YOUTUBE: return &youtubeUrl;
    case SocialMedia::BRIGHTFORK: return &brightforkUrl;
  }
  return nullptr;
}

void SettingsPopup::OnClickSocial(int index) {
  const std::string* url = SocialUrl(index);
  if (!url) return;
  HapticManager::HaptickHeavy();
  // The game is already paused: this popup holds game time while it is up.
  OpenUrl(services(), *url);
}

void SettingsPopup::OnClickPrivacyPolicy() {
  // The consent popup comes up before this one lets go, so their holds overlap and game time does
  // not start for a moment in between.
  if (gdprPopup_) gdprPopup_->Show(3);
  Hide(true);
}

void SettingsPopup::OnClickQuit() {
  HapticManager::HaptickHeavy();
  world().RequestQuit();
}

// Covers a popup that is switched off without Hide; after Hide the hold is gone and this does
// nothing.
void SettingsPopup::OnDisable() { hold_.Release(world()); }

}  // namespace game
