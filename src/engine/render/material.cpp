/*
 * Keeps a material's colours by property name; a name never set reads as white, which HasProperty
 * tells apart from a stored white.
 */
#include "platform/rendering.h"

namespace pc {

pc::Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? pc::Color::White() : it->second;
}

void Material::SetColor(std::string_view property, pc::Color c) {
  auto it = colors_.find(property);
  // Only a new name is copied into an owned string; setting it again overwrites the colour in
  // place.
  if (it == colors_.end())
    colors_.emplace(std::string(property), c);
  else
    it->second = c;
}

bool Material::HasProperty(std::string_view property) const { return colors_.find(property) != colors_.end(); }

}  // namespace pc
