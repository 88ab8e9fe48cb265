/*
 * Works out the gift track afresh on each call: the gift characters are picked from the catalogue
 * and sorted, then searched by id. The record's unlocked id is the one position kept, so no index
 * has to follow changes to the catalogue. Unlocking moves that id forward and empties the
 * progress.
 */
#include "game/progression/character_gifts.h"

#include <algorithm>

#include "game/shared/numeric.h"

namespace game::character_gifts {

std::vector<const CharacterProfile*> GiftOrder(const std::vector<CharacterProfile>& catalogue) {
  std::vector<const CharacterProfile*> gifts;
  // The result points into `catalogue`, so it holds only while that vector lives and is not
  // resized.
  for (const CharacterProfile& p : catalogue)
    if (p.gift) gifts.push_back(&p);
  std::stable_sort(gifts.begin(), gifts.end(),
                   [](const CharacterProfile* a, const CharacterProfile* b) { return a->id < b->id; });
  return gifts;
}

const CharacterProfile* FindUnlocked(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId) {
  for (const CharacterProfile* p : GiftOrder(catalogue))
    if (p->id == unlockedCharId) return p;
  return nullptr;
}

namespace {
const CharacterProfile* Next(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId) {
  // The stored id need not belong to a gift: with gifts 3, 5 and 8, a stored 4 gives 5 and a
  // stored 8 gives null.
  for (const CharacterProfile* p : GiftOrder(catalogue))
    if (p->id > unlockedCharId) return p;
  return nullptr;
}
}  // namespace

bool IsCharacterAvailableToUnlock(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId) {
  return Next(catalogue, unlockedCharId) != nullptr;
}

int32_t NextUnlockableChar(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId) {
  const CharacterProfile* next = Next(catalogue, unlockedCharId);
  return next ? next->id : -1;
}

int32_t UnlockGift(PlayerData& record, const std::vector<CharacterProfile>& catalogue) {
  const CharacterProfile* next = Next(catalogue, record.UnlockedCharId());
  if (next) record.SetUnlockedCharId(next->id);
  record.SetGiftUnlockedPercent(0);
  return next ? next->id : -1;
}

// Widened before adding, since the sum of two int32 values can overflow.
int32_t AddProgress(int32_t percent, int32_t boost) { return SaturateToInt(int64_t{percent} + boost); }

int32_t ShownPercent(int32_t percent) { return std::clamp(percent, 0, 100); }

}  // namespace game::character_gifts
