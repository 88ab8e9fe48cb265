// Clips and controllers from JSON. Every problem names the file and key.
#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/animation.h"

namespace pc {

namespace {

using nlohmann::json;

// Checks a JSON tree piece by piece and builds clips and controllers from it, stopping at the
// first problem with an exception, so a caller gets a complete library or none. Each method takes
// a value and the dotted path that led to it, and extends the path on the way down so that Fail
// can name the exact spot. Clips are built before controllers, because states look them up by
// name; within a controller, parameters and states come before the transitions that refer to them.
struct Reader {
  std::string source;

  // Always throws, and [[noreturn]] tells the compiler so; callers can use a value straight after
  // its check. A message reads like "anim.json: clips.walk.tracks.hip[2].t: expected a number".
  [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
    throw AnimationDataError(source + ": " + path + ": " + problem);
  }
  const json& Object(const json& j, const std::string& path) const {
    if (!j.is_object()) Fail(path, "expected an object");
    return j;
  }
  float Number(const json& j, const std::string& path) const {
    if (!j.is_number()) Fail(path, "expected a number");
    float v = j.get<float>();
    // A JSON number such as 1e39 fits a double but not a float, and would otherwise get through as
    // infinity.
    if (!std::isfinite(v)) Fail(path, "expected a finite number");
    return v;
  }
  float NumberOr(const json& obj, const char* key, float fallback, const std::string& path) const {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : Number(*it, path + "." + key);
  }
  std::string String(const json& j, const std::string& path) const {
    if (!j.is_string()) Fail(path, "expected a string");
    return j.get<std::string>();
  }
  bool Bool(const json& j, const std::string& path) const {
    if (!j.is_boolean()) Fail(path, "expected true or false");
    return j.get<bool>();
  }
  std::vector<float> Numbers(const json& j, size_t n, const std::string& path, const char* what) const {
    if (!j.is_array() || j.size() != n) Fail(path, std::string("expected ") + what);
    std::vector<float> out;
    for (size_t i = 0; i < n; ++i) out.push_back(Number(j[i], path + "[" + std::to_string(i) + "]"));
    return out;
  }

  std::shared_ptr<AnimationClip> Clip(const std::string& name, const json& j, const std::string& path) const {
    Object(j, path);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // Zero, also the value when the key is absent, makes Length() work the duration out from the
    // last key or event.
    clip->length = NumberOr(j, "length", 0, path);
    if (clip->length < 0) Fail(path + ".length", "must not be negative");
    if (auto it = j.find("loop"); it != j.end()) clip->loop = Bool(*it, path + ".loop");
    if (auto it = j.find("interpolation"); it != j.end()) {
      std::string mode = String(*it, path + ".interpolation");
      if (mode == "step") clip->interpolation = Interpolation::Step;
      else if (mode == "linear") clip->interpolation = Interpolation::Linear;
      else if (mode == "smooth") clip->interpolation = Interpolation::Smooth;
      else Fail(path + ".interpolation", "expected \"step\", \"linear\" or \"smooth\", got \"" + mode + "\"");
    }
    if (auto it = j.find("tracks"); it != j.end()) {
      Object(*it, path + ".tracks");
      for (auto& [bone, keys] : it->items()) {
        std::string tp = path + ".tracks." + bone;
        if (!keys.is_array()) Fail(tp, "expected a list of keys");
        // Keys may be listed in any time order, since Rotate and Move insert them sorted; a
        // repeated time overwrites the earlier value.
        for (size_t k = 0; k < keys.size(); ++k) {
          std::string kp = tp + "[" + std::to_string(k) + "]";
          const json& key = Object(keys[k], kp);
          auto t = key.find("t");
          if (t == key.end()) Fail(kp, "missing \"t\" (seconds)");
          float time = Number(*t, kp + ".t");
          if (time < 0) Fail(kp + ".t", "must not be negative");
          bool any = false;
          if (auto r = key.find("rot"); r != key.end()) {
            // Four numbers are a quaternion. Anything else, a wrong type included, goes to the
            // Euler branch, whose message names both forms.
            if (r->is_array() && r->size() == 4) {
              auto q = Numbers(*r, 4, kp + ".rot", "4 numbers (x, y, z, w)");
              clip->Rotate(bone, time, Quat{q[0], q[1], q[2], q[3]});
            } else {
              auto e = Numbers(*r, 3, kp + ".rot", "3 numbers (Euler degrees) or 4 (quaternion)");
              clip->Rotate(bone, time, Vec3{e[0], e[1], e[2]});
            }
            any = true;
          }
          if (auto p = key.find("pos"); p != key.end()) {
            auto v = Numbers(*p, 3, kp + ".pos", "3 numbers");
            clip->Move(bone, time, Vec3{v[0], v[1], v[2]});
            any = true;
          }
          // One key may set both rotation and position; one with neither, such as a misspelt
          // "rot", is rejected instead of silently doing nothing.
          if (!any) Fail(kp, "a key needs \"rot\" or \"pos\"");
        }
      }
    }
    if (auto it = j.find("events"); it != j.end()) {
      if (!it->is_array()) Fail(path + ".events", "expected a list");
      for (size_t k = 0; k < it->size(); ++k) {
        std::string ep = path + ".events[" + std::to_string(k) + "]";
        const json& e = Object((*it)[k], ep);
        auto t = e.find("t");
        auto f = e.find("function");
        if (t == e.end()) Fail(ep, "missing \"t\"");
        if (f == e.end()) Fail(ep, "missing \"function\"");
        float time = Number(*t, ep + ".t");
        if (time < 0) Fail(ep + ".t", "must not be negative");
        std::string fn = String(*f, ep + ".function");
        if (fn.empty()) Fail(ep + ".function", "must not be empty");
        clip->Event(time, fn);
        AnimationEvent* added = nullptr;
        // Event returns the clip, not the new event, so the event has to be searched for. The last
        // match is the new one: equal times keep the order of insertion, so an earlier event with
        // the same time and function stands before it and keeps its own parameters.
        for (auto& ev : clip->events)
          if (ev.time == time && ev.function == fn) added = &ev;
        // The fraction is dropped: 2.9 becomes 2.
        if (auto p = e.find("int"); p != e.end()) added->intParameter = static_cast<int>(Number(*p, ep + ".int"));
        if (auto p = e.find("float"); p != e.end()) added->floatParameter = Number(*p, ep + ".float");
        if (auto p = e.find("string"); p != e.end()) added->stringParameter = String(*p, ep + ".string");
      }
    }
    return clip;
  }

  // Splits on whitespace, so "speed > 3" parses while "speed>3" is read as one word and fails. The
  // controller's parameters must already be filled in, as the name is checked against them.
  AnimatorCondition Condition(const std::string& text, const AnimatorController& c, const std::string& path) const {
    std::istringstream in(text);
    std::string name, op, value;
    in >> name >> op >> value;
    std::string rest;
    if (name.empty() || op.empty() || value.empty() || (in >> rest))
      Fail(path, "expected \"parameter op number\", got \"" + text + "\"");
    AnimatorCondition cond;
    cond.parameter = name;
    if (op == "==") cond.op = AnimatorCondition::Op::Equals;
    else if (op == "!=") cond.op = AnimatorCondition::Op::NotEquals;
    else if (op == ">") cond.op = AnimatorCondition::Op::Greater;
    else if (op == "<") cond.op = AnimatorCondition::Op::Less;
    else Fail(path, "unknown operator \"" + op + "\" (use ==, !=, > or <)");
    try {
      size_t used = 0;
      cond.value = std::stoi(value, &used);
      // stoi stops at the first character it can't use: "3.5" gives 3 with used = 1 out of 3, and
      // the rest would be lost without this check. The throw joins stoi's own failures, such as a
      // number out of range, in the catch below.
      if (used != value.size()) throw std::invalid_argument(value);
    } catch (const std::exception&) {
      Fail(path, "\"" + value + "\" is not a whole number");
    }
    bool known = false;
    for (const auto& p : c.parameters) known = known || p.name == name;
    if (!known) Fail(path, "unknown parameter \"" + name + "\"");
    return cond;
  }

  std::shared_ptr<AnimatorController> Controller(const json& j, const std::string& path,
                                                 const AnimationLibrary& clips) const {
    Object(j, path);
    auto c = std::make_shared<AnimatorController>();
    if (auto it = j.find("parameters"); it != j.end()) {
      Object(*it, path + ".parameters");
      // items() walks the object in sorted key order, not file order, as nlohmann::json keeps
      // objects in a std::map.
      for (auto& [name, v] : it->items())
        c->parameters.push_back({name, AnimatorParameter::Type::Int,
                                 static_cast<int>(Number(v, path + ".parameters." + name))});
    }
    // Bools and triggers are listed by name only and start at 0, meaning false or not set. They go
    // into the same list as the integers, so a lookup by name covers all three kinds.
    auto names = [&](const char* key, AnimatorParameter::Type type) {
      auto it = j.find(key);
      if (it == j.end()) return;
      if (!it->is_array()) Fail(path + "." + key, "expected a list of names");
      for (size_t i = 0; i < it->size(); ++i)
        c->parameters.push_back({String((*it)[i], path + "." + key + "[" + std::to_string(i) + "]"), type, 0});
    };
    names("bools", AnimatorParameter::Type::Bool);
    names("triggers", AnimatorParameter::Type::Trigger);

    auto states = j.find("states");
    if (states == j.end()) Fail(path, "missing \"states\"");
    Object(*states, path + ".states");
    if (states->empty()) Fail(path + ".states", "needs at least one state");
    // States come out sorted by name too. When the animator can't find the default state it starts
    // in the first of them, so "Attack" would come before "Idle" wherever they stand in the file.
    for (auto& [name, s] : states->items()) {
      std::string sp = path + ".states." + name;
      Object(s, sp);
      AnimatorState state;
      state.name = name;
      // A state without a clip is allowed: it shows the rest pose, and its normalized time runs as
      // if it lasted one second.
      if (auto clip = s.find("clip"); clip != s.end()) {
        std::string clipName = String(*clip, sp + ".clip");
        auto found = clips.clips.find(clipName);
        if (found == clips.clips.end()) Fail(sp + ".clip", "no clip named \"" + clipName + "\"");
        state.clip = found->second;
      }
      state.speed = NumberOr(s, "speed", 1, sp);
      c->states.push_back(std::move(state));
    }
    if (auto it = j.find("default"); it != j.end()) {
      c->defaultState = String(*it, path + ".default");
      if (!c->FindState(c->defaultState)) Fail(path + ".default", "no state named \"" + c->defaultState + "\"");
    }
    if (auto it = j.find("transitions"); it != j.end()) {
      if (!it->is_array()) Fail(path + ".transitions", "expected a list");
      for (size_t i = 0; i < it->size(); ++i) {
        std::string tp = path + ".transitions[" + std::to_string(i) + "]";
        const json& t = Object((*it)[i], tp);
        AnimatorTransition tr;
        auto from = t.find("from");
        auto to = t.find("to");
        if (from == t.end() || to == t.end()) Fail(tp, "needs \"from\" and \"to\"");
        tr.from = String(*from, tp + ".from");
        tr.to = String(*to, tp + ".to");
        if (tr.from != "*" && !c->FindState(tr.from)) Fail(tp + ".from", "no state named \"" + tr.from + "\"");
        if (!c->FindState(tr.to)) Fail(tp + ".to", "no state named \"" + tr.to + "\"");
        // All conditions in a list must hold; an "or" takes a second transition.
        if (auto w = t.find("when"); w != t.end()) {
          if (w->is_string()) tr.conditions.push_back(Condition(w->get<std::string>(), *c, tp + ".when"));
          else if (w->is_array())
            for (size_t k = 0; k < w->size(); ++k) {
              std::string wp = tp + ".when[" + std::to_string(k) + "]";
              tr.conditions.push_back(Condition(String((*w)[k], wp), *c, wp));
            }
          else Fail(tp + ".when", "expected a condition or a list of them");
        }
        // Adds a condition after those from "when", so both must hold. The name only has to be a
        // known parameter; its declared type isn't checked.
        if (auto trig = t.find("trigger"); trig != t.end()) {
          std::string name = String(*trig, tp + ".trigger");
          bool known = false;
          for (const auto& p : c->parameters) known = known || p.name == name;
          if (!known) Fail(tp + ".trigger", "unknown parameter \"" + name + "\"");
          tr.conditions.push_back({name, AnimatorCondition::Op::Trigger, 0});
        }
        // Absent differs from 0: with neither an exit time nor conditions, the transition waits
        // for one full play.
        if (auto e = t.find("exitTime"); e != t.end()) tr.exitTime = Number(*e, tp + ".exitTime");
        tr.duration = NumberOr(t, "duration", 0.1f, tp);
        if (tr.duration < 0) Fail(tp + ".duration", "must not be negative");
        if (auto self = t.find("canTransitionToSelf"); self != t.end())
          tr.canTransitionToSelf = Bool(*self, tp + ".canTransitionToSelf");
        c->transitions.push_back(std::move(tr));
      }
    }
    return c;
  }
};

}  // namespace

// existing may be null. Its clips can be used by the controllers read here but aren't listed in
// the returned library.
AnimationLibrary LoadAnimationLibrary(const json& data, std::string_view source, const AnimationLibrary* existing) {
  Reader r{std::string(source)};
  r.Object(data, "(top)");
  AnimationLibrary lib;
  if (auto it = data.find("clips"); it != data.end()) {
    r.Object(*it, "clips");
    for (auto& [name, clip] : it->items()) lib.clips[name] = r.Clip(name, clip, "clips." + name);
  }
  // Used for lookups only. emplace leaves an entry that is already there alone, so a clip from
  // this data hides an existing one of the same name.
  AnimationLibrary visible = lib;
  if (existing)
    for (auto& [name, clip] : existing->clips) visible.clips.emplace(name, clip);
  if (auto it = data.find("controllers"); it != data.end()) {
    r.Object(*it, "controllers");
    for (auto& [name, c] : it->items()) lib.controllers[name] = r.Controller(c, "controllers." + name, visible);
  }
  return lib;
}

AnimationLibrary LoadAnimationLibraryText(std::string_view text, std::string_view source,
                                          const AnimationLibrary* existing) {
  json data;
  try {
    data = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // Rethrown as the type used for content errors, so a caller can catch both in one place.
    throw AnimationDataError(std::string(source) + ": not valid JSON: " + e.what());
  }
  return LoadAnimationLibrary(data, source, existing);
}

}  // namespace pc
