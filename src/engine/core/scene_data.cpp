// Limited JSON parsing, checked reads of scene data, and the scene data loader.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/file_storage.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/storage.h"

namespace pc {

// --- Limited parsing ---

namespace {
/// Deepest nesting of arrays and objects, stopping early past `limit`.
/// Brackets inside strings do not count.
int NestingDepth(std::string_view text, int limit) {
  // This is a count, not a syntax check: "[}" goes up and back down like a proper pair, and the
  // parser is left to reject it. {"a":[{"b":1}]} counts 1, 2, 3 and returns 3.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      // A backslash shields exactly one character, so in "a\"[" the quoted quote does not end the
      // string and the bracket after it stays uncounted.
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
      continue;
    }
    switch (ch) {
      case '"': inString = true; break;
      case '[':
      case '{':
        deepest = std::max(deepest, ++depth);
        // limit + 1 is already enough for the caller, which only compares the result with the
        // limit.
        if (deepest > limit) return deepest;
        break;
      case ']':
      case '}':
        // Depth stops at zero. If it went negative, a run of stray closing brackets would hide the
        // same number of opening ones that follow.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}
}  // namespace

// The checks run in order of cost: size, nesting, then the parse itself. On failure the result is
// empty and the reason goes to `error` if the caller gave one; on success `error` is left as it
// was. Only the JSON library's own exceptions are turned into a result, others pass through to the
// caller.
std::optional<Json> ParseJsonLimited(std::string_view text, const JsonLimits& limits, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // A text of exactly maxBytes is still accepted.
  if (text.size() > limits.maxBytes)
    return fail("larger than " + std::to_string(limits.maxBytes) + " bytes");
  // The parser recurses once per level, so the depth is checked before it runs.
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return fail("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> the useful part.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    // The parser quotes what it read last, which can be any bytes at all.
    return fail("malformed JSON: " + Printable(what));
  }
}

// Objects merge key by key; everything else, arrays included, is replaced whole.
// {"a":{"x":1,"y":2},"b":[1,2]} patched with {"a":{"y":5},"b":[9]} becomes
// {"a":{"x":1,"y":5},"b":[9]}. A null in the patch is stored as null; it does not remove the key.
void JsonMergeInto(Json& target, const Json& patch) {
  if (!target.is_object() || !patch.is_object()) {
    target = patch;
    return;
  }
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    auto found = target.find(it.key());
    // Recursion needs an object on both sides. DataNode::FromOverride applies the same test to
    // decide which file a value came from, so the two must change together.
    if (found != target.end() && found->is_object() && it->is_object())
      JsonMergeInto(*found, *it);
    else
      target[it.key()] = *it;
  }
}

// --- DataError ---

namespace {
// Gives "file: a.b: problem", or "file: problem" when the trouble is with the file as a whole and
// the key path is empty.
std::string Compose(const std::string& file, const std::string& keyPath, const std::string& problem) {
  std::string s = file;
  if (!keyPath.empty()) s += ": " + keyPath;
  return s + ": " + problem;
}
}  // namespace

DataError::DataError(const std::string& file, const std::string& keyPath, const std::string& problem)
    : std::runtime_error(Compose(file, keyPath, problem)), file_(file), keyPath_(keyPath) {}

// --- DataNode ---

DataNode::DataNode(const Json* value, std::string file, std::string path)
    : value_(value), file_(std::move(file)), path_(std::move(path)) {}

// True when the whole value at this node came from the override file. No patch here means the
// shipped value stands; object over object was merged, so the node counts as shipped; a number, an
// array, or an object where the shipped file had none counts as the override's.
bool DataNode::FromOverride() const {
  const Override& o = override_;
  if (!o.patch || !o.file) return false;
  // Keys merged into a shipped object: the object itself is still the shipped file's.
  return !(o.patch->is_object() && o.shipped && o.shipped->is_object());
}

// Picks the file to blame. `path` is complete and used for the shipped file; `childKey` is only
// the step below this node, to be added to the override's own path. With "power.levels" the key
// "[2]" gives "power.levels[2]" and "max" gives "power.levels.max".
void DataNode::Throw(const std::string& path, std::string_view childKey, const std::string& problem) const {
  if (!FromOverride()) throw DataError(file_, path, problem);
  std::string overridePath = override_.path;
  if (!childKey.empty()) overridePath += childKey.front() == '[' ? std::string(childKey) : "." + std::string(childKey);
  throw DataError(*override_.file, overridePath, problem);
}

// Both ways through Throw end in an exception, so this never returns. The readers below rely on
// that: code after a failed check may assume the check held.
void DataNode::Fail(const std::string& problem) const { Throw(path_, {}, problem); }

namespace {
// Takes a null or a non-object and answers null, so Child can keep stepping down the patch and
// shipped trees after one of them has run out. The result points into the tree and lasts only as
// long as that tree is unchanged.
const Json* Member(const Json* object, std::string_view key) {
  if (!object || !object->is_object()) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &*it;
}
const Json* Element(const Json* array, size_t index) {
  if (!array || !array->is_array() || index >= array->size()) return nullptr;
  return &(*array)[index];
}
}  // namespace

// Steps down the merged, patch and shipped trees together. With shipped {"a":{"x":1}} and patch
// {"a":{"y":2}}, node a has both sides and counts as shipped; below it x has no patch, so its
// errors name the shipped file, while y has a patch and no shipped value, so its errors name the
// override.
DataNode DataNode::Child(const Json& value, std::string path, std::string_view key) const {
  DataNode child(&value, file_, std::move(path));
  if (override_.file) {
    // Below a value the override replaced, nothing of the shipped file is left.
    const Json* shipped = FromOverride() ? nullptr : Member(override_.shipped, key);
    child.override_ = {Member(override_.patch, key), shipped, override_.file, override_.path + "." + std::string(key)};
  }
  return child;
}

DataNode DataNode::Child(const Json& value, std::string path, size_t index) const {
  DataNode child(&value, file_, std::move(path));
  if (override_.file) {
    // Merging never mixes array elements, so an array is either wholly patch or wholly shipped,
    // and its elements follow suit.
    const Json* shipped = FromOverride() ? nullptr : Element(override_.shipped, index);
    child.override_ = {Element(override_.patch, index), shipped, override_.file,
                       override_.path + "[" + std::to_string(index) + "]"};
  }
  return child;
}

namespace {
// Signed, unsigned and floating numbers all land in the default case.
const char* KindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}
// A key at the top of a file gets no leading dot: "" and "hp" give "hp", then "hp" and "max" give
// "hp.max".
std::string ChildPath(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}
}  // namespace

// Asking a non-object is an error, not a "no". A key whose value is null counts as present.
bool DataNode::Has(std::string_view key) const {
  if (!value_->is_object()) Fail(std::string("expected an object, found ") + KindName(*value_));
  return value_->find(key) != value_->end();
}

DataNode DataNode::operator[](std::string_view key) const {
  if (!value_->is_object()) Fail(std::string("expected an object, found ") + KindName(*value_));
  auto it = value_->find(key);
  std::string path = ChildPath(path_, key);
  // A missing key has no node of its own to fail on, so this node throws for it, with the child's
  // path.
  if (it == value_->end()) Throw(path, key, "missing");
  return Child(*it, std::move(path), key);
}

DataNode DataNode::operator[](size_t index) const {
  if (!value_->is_array()) Fail(std::string("expected an array, found ") + KindName(*value_));
  std::string path = path_ + "[" + std::to_string(index) + "]";
  if (index >= value_->size())
    Throw(path, "[" + std::to_string(index) + "]",
          "missing (the array has " + std::to_string(value_->size()) + " elements)");
  return Child((*value_)[index], std::move(path), index);
}

size_t DataNode::Size() const {
  if (!value_->is_array()) Fail(std::string("expected an array, found ") + KindName(*value_));
  return value_->size();
}

// The keys come from the merged tree, so those only the override adds are listed too.
std::vector<std::string> DataNode::Keys() const {
  if (!value_->is_object()) Fail(std::string("expected an object, found ") + KindName(*value_));
  std::vector<std::string> keys;
  for (auto it = value_->begin(); it != value_->end(); ++it) keys.push_back(it.key());
  return keys;
}

// The parser keeps non-negative whole numbers as unsigned, negative ones as signed, and anything
// with a point or an exponent as floating, so each form gets its own range check.
int32_t DataNode::Int() const {
  const Json& v = *value_;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      // Compared at 64 bits before the cast; cast first, 4294967297 would turn into 1 and pass.
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail("integer out of range");
      return static_cast<int32_t>(u);
    }
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
      Fail("integer out of range");
    return static_cast<int32_t>(i);
  }
  if (v.is_number_float()) {
    // 3.0 is fine; 3.5 is a mistake in the table.
    double d = v.get<double>();
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 1e3 gives 1000.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(d);
    Fail("expected an integer, found " + v.dump());
  }
  Fail(std::string("expected an integer, found ") + KindName(v));
}

double DataNode::Double() const {
  if (!value_->is_number()) Fail(std::string("expected a number, found ") + KindName(*value_));
  return value_->get<double>();
}

float DataNode::Float() const {
  const double d = Double();
  // Checked while still a double: 1e39 is an ordinary double but has no float value. Magnitudes
  // too small for a float are let through and round towards zero.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Fail("number out of range, found " + ShortestText(d));
  return static_cast<float>(d);
}

namespace {
std::string RangeText(float min, float max) {
  return "expected a number from " + ShortestText(min) + " to " + ShortestText(max) + ", found ";
}
}  // namespace

// Both bounds are allowed values. Type and 32-bit range errors come first, from Int().
int32_t DataNode::Int(int32_t min, int32_t max) const {
  const int32_t v = Int();
  if (v < min || v > max)
    Fail("expected a number from " + std::to_string(min) + " to " + std::to_string(max) + ", found " + std::to_string(v));
  return v;
}

float DataNode::Float(float min, float max) const {
  const float v = Float();
  // The test is on the rounded float, so 1.00000001 passes a maximum of 1. The message prints the
  // double instead, closer to what the file says.
  if (!(v >= min && v <= max)) Fail(RangeText(min, max) + ShortestText(Double()));
  return v;
}

// Each pair of hex digits is divided by 255: "#ff8000" gives 1, 128/255 (about 0.502) and 0, with
// alpha 1 because the last pair is absent.
Color DataNode::AsColor() const {
  const std::string s = String();
  // The length test comes first so that the later positions exist. Testing every digit matters
  // because std::stoul alone would accept a sign or a space in a pair.
  const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!hex) Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
  auto byte = [&](size_t at) { return static_cast<float>(std::stoul(s.substr(at, 2), nullptr, 16)) / 255.0f; };
  return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
}

// `limit` bounds each component by itself, not the length of the vector, and the limit itself is
// allowed.
Vec3 DataNode::AsVec3(float limit) const {
  if (Size() != 3) Fail("expected three numbers");
  float v[3];
  for (size_t i = 0; i < 3; ++i) {
    v[i] = (*this)[i].Float();
    // Fails on the element's node, so the message points at, say, "position[1]" and not at the
    // whole array.
    if (!(std::fabs(v[i]) <= limit)) (*this)[i].Fail("out of range (at most " + std::to_string(limit) + " either way)");
  }
  return {v[0], v[1], v[2]};
}

bool DataNode::Bool() const {
  // Strict: 0, 1 and "true" are refused.
  if (!value_->is_boolean()) Fail(std::string("expected a bool, found ") + KindName(*value_));
  return value_->get<bool>();
}

std::string DataNode::String() const {
  if (!value_->is_string()) Fail(std::string("expected a string, found ") + KindName(*value_));
  return value_->get<std::string>();
}

// In these four readers the fallback stands in for an absent key only. A key that is present with
// the wrong type, or null, still throws.
int32_t DataNode::Int(std::string_view key, int32_t fallback) const {
  return Has(key) ? (*this)[key].Int() : fallback;
}
float DataNode::Float(std::string_view key, float fallback) const {
  return Has(key) ? (*this)[key].Float() : fallback;
}
bool DataNode::Bool(std::string_view key, bool fallback) const {
  return Has(key) ? (*this)[key].Bool() : fallback;
}
std::string DataNode::String(std::string_view key, std::string fallback) const {
  return Has(key) ? (*this)[key].String() : fallback;
}

// --- SceneData ---

namespace {
Json ReadJsonFile(const std::string& path) {
  const JsonLimits limits;
  std::string error;
  // A pipe or a device in place of a file is refused at once, never read until memory runs out.
  std::optional<std::string> text = ReadRegularFile(path, limits.maxBytes, &error);
  // DataError puts the path in front itself, so as many characters as "path: " takes are cut from
  // the message. The min keeps substr from throwing when the message is shorter than that.
  if (!text) throw DataError(path, "", "cannot read: " + error.substr(std::min(error.size(), path.size() + 2)));
  auto json = ParseJsonLimited(*text, limits, &error);
  if (!json) throw DataError(path, "", error);
  return std::move(*json);
}
}  // namespace

// Any unreadable or malformed file throws, so a caller never gets partly loaded data. An empty
// `overrideFile` means no override.
SceneData SceneData::Load(const std::string& folder, const std::string& overrideFile) {
  SceneData data;
  data.folder_ = folder;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) throw DataError(folder, "", std::string("cannot open the scene data folder: ") + std::strerror(errno));
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    // The files are keyed by name without the extension: "power.json" has 10 characters, and
    // dropping 5 leaves "power".
    if (name.size() > 5 && name.ends_with(".json") && name[0] != '.') names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());  // same order on every machine
  for (const std::string& name : names)
    data.files_[name.substr(0, name.size() - 5)] = ReadJsonFile(folder + "/" + name);

  if (!overrideFile.empty()) {
    Json patch = ReadJsonFile(overrideFile);
    if (!patch.is_object())
      throw DataError(overrideFile, "", "expected an object of file names, like {\"power\": {...}}");
    // Copied before the merge changes files_, since nodes compare patch and shipped values to name
    // the right file in errors. The patch is moved away only after Merge has read it.
    data.shipped_ = data.files_;
    data.Merge(patch);
    data.patch_ = std::move(patch);
    data.overrideFile_ = overrideFile;
  }
  return data;
}

// The node holds plain pointers into files_, patch_, shipped_ and overrideFile_, so this SceneData
// must stay in place, unmerged, while nodes are in use.
DataNode SceneData::File(std::string_view name) const {
  std::string path = folder_ + "/" + std::string(name) + ".json";
  auto it = files_.find(name);
  if (it == files_.end()) throw DataError(path, "", "missing scene data file");
  DataNode node(&*it, path, "");
  if (!overrideFile_.empty())
    node.override_ = {Member(&patch_, name), Member(&shipped_, name), &overrideFile_, std::string(name)};
  return node;
}

// Also true for a name that only the override supplies, as merging adds it to files_.
bool SceneData::HasFile(std::string_view name) const { return files_.find(name) != files_.end(); }

void SceneData::Merge(const Json& patch) { JsonMergeInto(files_, patch); }

}  // namespace pc
