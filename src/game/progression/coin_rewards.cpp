/*
 * Computes coin payouts and their labels from the record and the values handed in, without
 * changing the record. Sums and products are formed in 64 bits and then saturated to int32.
 */
#include "game/progression/coin_rewards.h"

#include "game/shared/number_format.h"
#include "game/shared/numeric.h"

namespace game::coin_rewards {

namespace {
// With `low` 2, a draw of 59 gives 2, 60 and 89 give 3, and 90 gives 4.
int32_t Band(int32_t r, int32_t low) { return r < 60 ? low : r < 90 ? low + 1 : low + 2; }
}  // namespace

int32_t SummaryMultiplier(int32_t r) { return Band(r, 2); }
int32_t RoundCoinsMultiplier(int32_t r) { return Band(r, 5); }

std::string ShotType(int32_t bonus) {
  if (bonus >= 40) return "PERFECT";
  if (bonus >= 30) return "GREAT";
  if (bonus <= 0) return {};
  return "OKAY";
}

Summary SummaryOf(const PlayerData& r, Result result, int32_t slapRework, int32_t round3LoserPoints) {
  Summary s;
  // Loser points replace round 3's victory points only; its bonus and the first two rounds are
  // read from the record in either case.
  const bool won = result == Result::CHAMPIONSHIP;
  s.victory = {r.Round1VictoryPoints(), r.Round2VictoryPoints(),
               slapRework == 1 && !won ? round3LoserPoints : r.Round3VictoryPoints()};
  s.bonus = {r.Round1Bonus(), r.Round2Bonus(), r.Round3Bonus()};
  int64_t total = 0;
  for (int i = 0; i < 3; ++i) total += int64_t{s.victory[i]} + s.bonus[i];
  s.total = SaturateToInt(total);
  // Stays false after a loss, even when loser points fill the row.
  s.round3Earned = won && s.victory[2] > 0;
  return s;
}

int32_t Multiplied(int32_t total, int32_t multiplier) { return SaturateToInt(int64_t{total} * multiplier); }

int32_t RoundTotal(int32_t victory, int32_t bonus) { return SaturateToInt(int64_t{victory} + bonus); }

std::string RoundCoinsTitle(int32_t currentLevelNumber) {
  const int64_t n = int64_t{currentLevelNumber} - 1;
  return n == 0 ? std::string("TUTORIAL") : FormatPattern("LEVEL {0}", {static_cast<long long>(n)});
}

}  // namespace game::coin_rewards
