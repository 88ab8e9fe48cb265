#pragma once
// The stage table's records: a stage is a championship of levels (rounds).
#include <cstdint>
#include <vector>

namespace game {

/// One round of a championship.
struct Level {
  int32_t id = 0;              ///< 0, 1, 2 inside its stage
  int32_t characterId = 0;     ///< catalogue id of the opponent at this level
  int32_t noOfHitsToKill = 0;  ///< kept from the table; knock-outs go by health alone

  int32_t ID() const { return id; }
  int32_t CharacterId() const { return characterId; }
  int32_t NoOfHitsToKill() const { return noOfHitsToKill; }
};

/// One championship.
struct Stage {
  int32_t id = 0;              ///< 0, 1, 2, ... in table order
  std::vector<Level> levels;

  int32_t ID() const { return id; }
  const std::vector<Level>& Levels() const { return levels; }
  void SetLevels(std::vector<Level> v) { levels = std::move(v); }
};

}  // namespace game
