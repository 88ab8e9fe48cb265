/*
 * Fills in the coin popups' labels and buttons: the functions skip a null widget, and
 * Util::RunningRumber does the counting.
 */
#include "game/ui/result_rows.h"

#include <cctype>
#include <string>

#include "game/presentation/audio_manager.h"
#include "game/progression/coin_rewards.h"
#include "game/shared/number_format.h"
#include "game/ui/util.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace game::result_rows {

void CountPoints(pc::Text* label, int32_t value, bool earned, const RowColors& colors) {
  if (!label) return;
  // The colour follows `earned` and not `value`, so a row can count up to +40 and still be grey.
  label->SetColor(earned ? colors.coins : colors.noCoins);
  Util::RunningRumber(0, value, 1, *label, "00", "+{0}", true);
}

void CountTotal(pc::Text* label, int32_t total, AudioManager* audio) {
  if (!label) return;
  Util::RunningRumber(0, total, 1, *label, "000", "{0}", true);
  if (audio) audio->PlayEffects(AudioManager::ClipName::COINS);
}

void ShowShotType(pc::Text* label, pc::Graphic* background, int32_t bonus) {
  const std::string text = coin_rewards::ShotType(bonus);
  if (label) label->SetText(text);
  // An empty text never enters the loop and stays blank, as does one of spaces only; either
  // switches the background's object off.
  bool blank = true;
  // The cast is needed because std::isspace is undefined for negative values, which a plain char
  // may hold for bytes above 127.
  for (char c : text) blank = blank && std::isspace(static_cast<unsigned char>(c));
  if (background) background->gameObject().SetActive(!blank);
}

void ShowMultiplier(pc::Button* rewardBtn, int32_t multiplier) {
  if (!rewardBtn) return;
  if (pc::Transform* t = rewardBtn->transform().Find("CoinMultiplierTxt"))
    if (auto* label = t->object().GetComponent<pc::Text>()) label->SetText(FormatPattern("{0}X", {multiplier}));
}

void Pulse(pc::Button* button) {
  if (button) Util::Scale(button->gameObject(), 1.1f, 0.3f, -1, pc::LoopType::Yoyo);
}

int32_t DrawR(pc::World& world) {
  pc::Random* random = world.services().random;
  return random ? random->RangeInt(0, 100) : 0;
}

}  // namespace game::result_rows
