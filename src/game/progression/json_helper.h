#pragma once
// Arrays in the record format: the array is wrapped in an object whose only
// key is "Items", so a list can travel where only records are accepted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage.h"

namespace game {

class JsonHelper {
 public:
  /// {"Items": [...]}; pretty printing indents by four spaces.
  template <class T>
  static std::string ToJson(const std::vector<T>& items, bool prettyPrint = false) {
    pc::Json wrapper = pc::Json::object();
    wrapper["Items"] = items;
    return prettyPrint ? wrapper.dump(4) : wrapper.dump();
  }

  /// The "Items" array of `text`; nullopt when the text is not such an object
  /// or an element does not convert to T. Parsed within the untrusted-JSON limits.
  template <class T>
  static std::optional<std::vector<T>> FromJson(std::string_view text) {
    auto parsed = pc::ParseJsonLimited(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    auto it = parsed->find("Items");
    if (it == parsed->end() || !it->is_array()) return std::nullopt;
    try {
      return it->template get<std::vector<T>>();
    } catch (const pc::Json::exception&) {
      return std::nullopt;
    }
  }
};

}  // namespace game
