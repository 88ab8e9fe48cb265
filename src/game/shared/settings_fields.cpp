/*
 * Supplies the ReadField overloads that ReadSettings picks by each field's type and by whether
 * bounds were given. The data node checks type and limits; the enumerations are matched here by
 * exact, case-sensitive name.
 */
#include "game/shared/settings_fields.h"

#include <string>

#include "game/shared/duel_names.h"
#include "platform/rendering.h"

namespace game {

void ReadField(const pc::DataNode& node, int32_t& field) { field = node.Int(); }
void ReadField(const pc::DataNode& node, float& field) { field = node.Float(); }
void ReadField(const pc::DataNode& node, bool& field) { field = node.Bool(); }
// The limits go to the node, so a value outside them is reported with its key instead of being
// clamped.
void ReadField(const pc::DataNode& node, int32_t& field, Bounds<int32_t> b) { field = node.Int(b.min, b.max); }
void ReadField(const pc::DataNode& node, float& field, Bounds<float> b) { field = node.Float(b.min, b.max); }

void ReadField(const pc::DataNode& node, HitForce& field) {
  const std::string name = node.String();
  // Compares with the names HitForceName prints, so reading and printing share one spelling. A new
  // force must be added to this list and to the message below, or files cannot use it.
  for (HitForce f : {HitForce::LOW, HitForce::MEDIUM, HitForce::HIGH, HitForce::KILL})
    if (name == HitForceName(f)) {
      field = f;
      return;
    }
  // Reached only when no name matched, with the field still holding its earlier value.
  node.Fail("expected LOW, MEDIUM, HIGH or KILL");
}

void ReadField(const pc::DataNode& node, Mode& field) {
  const std::string name = node.String();
  if (name == "NORMAL") field = Mode::NORMAL;
  else if (name == "LINEAR_WITH_STREAK") field = Mode::LINEAR_WITH_STREAK;
  else if (name == "LINEAR_WITHOUT_STREAK") field = Mode::LINEAR_WITHOUT_STREAK;
  else node.Fail("expected NORMAL, LINEAR_WITH_STREAK or LINEAR_WITHOUT_STREAK");
}

void ReadField(const pc::DataNode& node, std::string& field) { field = node.String(); }
void ReadField(const pc::DataNode& node, pc::Color& field) { field = node.AsColor(); }

void ReadField(const pc::DataNode& node, pc::FogMode& field) {
  const std::string name = node.String();
  if (name == "Linear") field = pc::FogMode::Linear;
  else if (name == "Exponential") field = pc::FogMode::Exponential;
  else if (name == "ExponentialSquared") field = pc::FogMode::ExponentialSquared;
  else node.Fail("expected Linear, Exponential or ExponentialSquared");
}

}  // namespace game
