#pragma once
// Scene settings are read through one list of their fields. A settings struct
// names its fields once, in a static ForEachField(settings, visit) that calls
// visit("key", field) for each in declared order (as the player record does),
// or visit("key", field, Bounds{min, max}) for a number the rules can only
// take within limits (a divisor above 0, a health the sums cannot overflow);
// ReadSettings walks that list, so a field added to the struct cannot be
// forgotten by its loader, nor its limits.
#include <cstdint>
#include <string>

#include "game/shared/duel_types.h"
#include "platform/math.h"
#include "platform/storage.h"

namespace pc {
enum class FogMode;
}

namespace game {

/// The values a number setting may take, both ends included.
template <class T>
struct Bounds {
  T min, max;
};

/// Limits of the tuning tables: wider than any tuning a designer would try,
/// narrow enough that no sum or product of them at the highest upgrade level
/// leaves the int32 range, and never 0 where a rule divides by the value.
inline constexpr Bounds<float> kMultiplierBounds{0, 100};
inline constexpr Bounds<float> kPerLevelBounds{0, 1000000};
inline constexpr Bounds<float> kDivisorBounds{0.001f, 1000000};
inline constexpr Bounds<int32_t> kBaseBounds{1, 1000000};
inline constexpr Bounds<int32_t> kAmountBounds{0, 1000000};
inline constexpr Bounds<float> kPriceBounds{0, 10000000};
/// Seconds of a wait the game sits through: a long one is a stuck game.
inline constexpr Bounds<float> kDelayBounds{0, 60};

/// Reads one field by its type. Throws pc::DataError naming the key when the
/// value has the wrong type (or, for the enumerations, an unknown name), or
/// lies outside `bounds`.
void ReadField(const pc::DataNode& node, int32_t& field);
void ReadField(const pc::DataNode& node, float& field);
void ReadField(const pc::DataNode& node, int32_t& field, Bounds<int32_t> bounds);
void ReadField(const pc::DataNode& node, float& field, Bounds<float> bounds);
void ReadField(const pc::DataNode& node, bool& field);
/// "LOW", "MEDIUM", "HIGH" or "KILL".
void ReadField(const pc::DataNode& node, HitForce& field);
/// "NORMAL", "LINEAR_WITH_STREAK" or "LINEAR_WITHOUT_STREAK".
void ReadField(const pc::DataNode& node, Mode& field);
void ReadField(const pc::DataNode& node, std::string& field);
/// "#rrggbb" or "#rrggbbaa".
void ReadField(const pc::DataNode& node, pc::Color& field);
/// "Linear", "Exponential" or "ExponentialSquared".
void ReadField(const pc::DataNode& node, pc::FogMode& field);

enum class Keys {
  Required,  ///< every field's key must be there
  Optional,  ///< a missing key keeps the field's present value
};

/// Fills `settings` from the object `node`, field by field as
/// Settings::ForEachField lists them. A missing required key, or any key of the
/// wrong type, throws pc::DataError naming the file and key.
template <class Settings>
void ReadSettings(const pc::DataNode& node, Settings& settings, Keys keys = Keys::Required) {
  // The bounds by reference: taken by value, the browser build's compiler
  // handed the last field of power.json a maximum of INT32_MIN.
  Settings::ForEachField(settings, [&](const char* key, auto& field, const auto&... bounds) {
    if (keys == Keys::Optional && !node.Has(key)) return;
    ReadField(node[key], field, bounds...);
  });
}

}  // namespace game
