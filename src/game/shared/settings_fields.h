#pragma once
// Scene settings are read through one list of their fields. A settings struct
// names its fields once, in a static ForEachField(settings, visit) that calls
// visit("key", field) for each in declared order (as the player record does);
// ReadSettings walks that list, so a field added to the struct cannot be
// forgotten by its loader.
#include <cstdint>
#include <string>

#include "game/shared/duel_types.h"
#include "platform/math.h"
#include "platform/storage.h"

namespace pc {
enum class FogMode;
}

namespace game {

/// Reads one field by its type. Throws pc::DataError naming the key when the
/// value has the wrong type (or, for the enumerations, an unknown name).
void ReadField(const pc::DataNode& node, int32_t& field);
void ReadField(const pc::DataNode& node, float& field);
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
  Settings::ForEachField(settings, [&](const char* key, auto& field) {
    if (keys == Keys::Optional && !node.Has(key)) return;
    ReadField(node[key], field);
  });
}

}  // namespace game
