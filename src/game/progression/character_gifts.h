#pragma once
// Character gifts: the catalogue's gift characters are won one by one, in
// ascending id (equal ids keep their catalogue order). The record keeps the
// id of the last one unlocked and the progress towards the next, in percent.
#include <cstdint>
#include <vector>

#include "game/progression/character_profile.h"
#include "game/progression/player_data.h"

namespace game::character_gifts {

/// The gift characters of `catalogue` in unlock order.
std::vector<const CharacterProfile*> GiftOrder(const std::vector<CharacterProfile>& catalogue);
/// The first gift character, in unlock order, whose id is `unlockedCharId`; null when none is.
const CharacterProfile* FindUnlocked(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId);
/// Some gift character has an id above `unlockedCharId`.
bool IsCharacterAvailableToUnlock(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId);
/// Id of the next gift character to unlock; -1 when none is left.
int32_t NextUnlockableChar(const std::vector<CharacterProfile>& catalogue, int32_t unlockedCharId);
/// Unlocks the next gift character into `record` (when one is left) and sets
/// the progress back to 0 in every case. Returns the unlocked id, or -1.
int32_t UnlockGift(PlayerData& record, const std::vector<CharacterProfile>& catalogue);

/// Progress after one step of `boost` percent (saturating: the record comes from a file).
int32_t AddProgress(int32_t percent, int32_t boost);
/// A gift is full at 100 % or more.
constexpr bool IsFull(int32_t percent) { return percent >= 100; }
/// The percentage the gift panel shows and fills to: `percent` within 0..100.
int32_t ShownPercent(int32_t percent);

}  // namespace game::character_gifts
