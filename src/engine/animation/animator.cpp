// The animator: parameters, the state machine with crossfades, pose writing
// and event delivery.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/animation/pose_culling.h"
#include "platform/animation.h"
#include "platform/log.h"

namespace pc {

// Moves a state machine forward by a time step, samples one clip, or two during a fade, and writes
// the result to the bones. Advance keeps a fixed order: choose a transition, move the playheads
// and gather passed events, finish the fade, write the pose, and only then call the event
// receivers. Rebind has to tie tracks to bones first; Advance calls it if that hasn't happened.
// The cached indices and pointers refer into controller_, so its lists must not change while the
// animator lives.
struct Animator::Impl {
  struct Slot {
    Ref<SceneObject> bone;
    // Local pose found by Rebind, used wherever the playing clip has no keys for this bone.
    Vec3 restPosition{};
    Quat restRotation{};
    Vec3 position{};  ///< last written
    Quat rotation{};
    bool written = false;
  };
  struct Playing {
    const AnimatorState* state = nullptr;
    float time = 0;     ///< seconds since entering, unwrapped
    bool fresh = true;  ///< events at time 0 still to fire
  };

  bool bound = false;
  std::vector<Slot> slots;
  std::map<const SceneObject*, int> slotOf;
  /// Per clip: the track that drives each slot (the first one naming its
  /// bone; -1 when none does, and the slot keeps its rest pose).
  std::map<const AnimationClip*, std::vector<int>> slotTracks;
  std::vector<int> values;  ///< by controller parameter index
  std::set<std::string, std::less<>> warned;
  Playing current, next;
  /// The transitions that may leave `transitionsOf` (from it or from any
  /// state, and not back into it unless allowed), in the controller's order.
  const AnimatorState* transitionsOf = nullptr;
  std::vector<const AnimatorTransition*> transitionsOut;
  /// Per controller transition: the parameter each condition reads (the
  /// last of that name; -1 when none has it), found when the animator is made.
  std::vector<std::vector<int>> conditionParams;
  bool fading = false;
  float fadeElapsed = 0, fadeDuration = 0;

  int ParamIndex(const AnimatorController& c, std::string_view name) {
    for (size_t i = 0; i < c.parameters.size(); ++i)
      if (c.parameters[i].name == name) return static_cast<int>(i);
    if (warned.emplace(name).second) LogWarning("Animator: parameter \"" + std::string(name) + "\" does not exist");
    return -1;
  }
};

namespace {

float ClipTime(const AnimationClip& clip, float t) {
  float len = clip.Length();
  if (clip.loop) {
    // fmod keeps the sign of t: with a length of 1, -0.25 stays -0.25 and is moved to 0.75, while
    // 2.5 gives 0.5.
    float w = std::fmod(t, len);
    return w < 0 ? w + len : w;
  }
  return std::clamp(t, 0.0f, len);
}

/// Events of `clip` passed when playback moves from `from` to `to` (unwrapped seconds).
void PassedEvents(const AnimationClip& clip, float from, float to, bool inclusiveFrom,
                  std::vector<AnimationEvent>& out) {
  if (clip.events.empty() || to < from) return;
  float len = clip.Length();
  // Summed frame times land a hair short of exact sums (60 × 1/60 < 1): the
  // window is shifted by that much, the same way every frame, so nothing
  // fires twice or never.
  constexpr float kSlack = 1e-5f;
  // The window is open at from and closed at to, so an event on the border of two frames fires in
  // just one of them. On a state's first step from is included, or events at time 0 would be
  // missed.
  auto passed = [&](float t) { return (inclusiveFrom ? t >= from : t > from + kSlack) && t <= to + kSlack; };
  if (!clip.loop) {
    for (const auto& e : clip.events)
      if (e.time <= len && passed(e.time)) out.push_back(e);
    return;
  }
  // Every loop the span touches, in order; a huge step is cut to a few loops.
  int firstLoop = static_cast<int>(std::floor(from / len));
  // With length 1 and to = 0.999999 the slack reaches loop 1, so an event at time 0 fires now; the
  // next window opens past 1.0 and skips it. A step from 0.5 to 100.5 visits only loops 0 to 4.
  int lastLoop = std::min(static_cast<int>(std::floor((to + kSlack) / len)), firstLoop + 4);
  for (int k = firstLoop; k <= lastLoop; ++k)
    for (const auto& e : clip.events)
      if (passed(e.time + k * len)) out.push_back(e);
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller, UpdateMode mode)
    : controller_(std::move(controller)), mode_(mode), impl_(std::make_unique<Impl>()) {
  // A null controller becomes an empty one, so the other methods needn't test for it.
  if (!controller_) controller_ = std::make_shared<AnimatorController>();
  for (const auto& p : controller_->parameters) impl_->values.push_back(p.defaultValue);
  for (const auto& tr : controller_->transitions) {
    std::vector<int>& params = impl_->conditionParams.emplace_back();
    for (const auto& cond : tr.conditions) {
      int i = -1;
      for (size_t k = 0; k < controller_->parameters.size(); ++k)
        if (controller_->parameters[k].name == cond.parameter) i = static_cast<int>(k);
      params.push_back(i);
    }
  }
  const AnimatorState* start = controller_->FindState(controller_->defaultState);
  if (!start && !controller_->states.empty()) start = &controller_->states.front();
  impl_->current.state = start;
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Animator::~Animator() = default;

void Animator::Awake() { Rebind(); }

// Takes the bones' present local pose as the rest pose, so a call in mid-animation makes the
// animated pose the new rest. Slots and track maps are rebuilt from nothing; playback and
// parameters are left as they are.
void Animator::Rebind() {
  Impl& im = *impl_;
  im.slots.clear();
  im.slotOf.clear();
  im.slotTracks.clear();
  Skeleton skeleton(transform());
  std::map<const AnimationClip*, std::vector<int>> trackSlots;  // per clip: the slot each track drives, or -1
  for (const auto& state : controller_->states) {
    const AnimationClip* clip = state.clip.get();
    if (!clip || trackSlots.count(clip)) continue;
    std::vector<int> map;
    for (const auto& track : clip->tracks) {
      Transform* bone = skeleton.Find(track.bone);
      if (!bone) {
        // Keeps map aligned with clip->tracks, so that an index into it is still the track number
        // below.
        map.push_back(-1);
        continue;
      }
      auto it = im.slotOf.find(&bone->object());
      if (it == im.slotOf.end()) {
        Impl::Slot slot;
        slot.bone = bone->object().GetRef();
        slot.restPosition = slot.position = bone->LocalPosition();
        slot.restRotation = slot.rotation = bone->LocalRotation();
        it = im.slotOf.emplace(&bone->object(), static_cast<int>(im.slots.size())).first;
        im.slots.push_back(slot);
      }
      map.push_back(it->second);
    }
    trackSlots.emplace(clip, std::move(map));
  }
  // A second pass, because the arrays need the final slot count, known only once every clip has
  // been visited. Going backwards lets the first track for a bone win: tracks for A, B, A give map
  // {0, 1, 0} and end as {0, 1}.
  for (const auto& [clip, map] : trackSlots) {
    std::vector<int>& tracks = im.slotTracks[clip];
    tracks.assign(im.slots.size(), -1);
    for (size_t k = map.size(); k-- > 0;)
      if (map[k] >= 0) tracks[map[k]] = static_cast<int>(k);
  }
  im.bound = true;
}

// --- Parameters ---

void Animator::SetInteger(std::string_view name, int value) {
  int i = impl_->ParamIndex(*controller_, name);
  if (i >= 0) impl_->values[i] = value;
}

int Animator::GetInteger(std::string_view name) const {
  int i = impl_->ParamIndex(*controller_, name);
  return i >= 0 ? impl_->values[i] : 0;
}

void Animator::SetBool(std::string_view name, bool value) { SetInteger(name, value ? 1 : 0); }
bool Animator::GetBool(std::string_view name) const { return GetInteger(name) != 0; }
// A trigger is an integer that stays 1 until a transition uses it or ResetTrigger clears it. No
// transition is tried during a fade, so one set then waits for the fade to end.
void Animator::SetTrigger(std::string_view name) { SetInteger(name, 1); }
void Animator::ResetTrigger(std::string_view name) { SetInteger(name, 0); }

// --- States ---

void Animator::Play(std::string_view state, float normalizedTime) {
  const AnimatorState* s = controller_->FindState(state);
  if (!s) {
    LogWarning("Animator: no state \"" + std::string(state) + "\"");
    return;
  }
  float len = s->clip ? s->clip->Length() : 1.0f;
  // Starting at 0 marks the state fresh, so its events at time 0 fire. Starting at 0.5 of a 2
  // second clip sets the time to 1 and skips the events up to there.
  impl_->current = {s, normalizedTime * len, normalizedTime <= 0};
  impl_->fading = false;
}

void Animator::CrossFade(std::string_view state, float seconds) {
  const AnimatorState* s = controller_->FindState(state);
  if (!s) {
    LogWarning("Animator: no state \"" + std::string(state) + "\"");
    return;
  }
  if (seconds <= 0 || !impl_->current.state) {
    Play(state);
    return;
  }
  // During a running fade this replaces the incoming state and restarts the blend from the current
  // one, which keeps playing.
  impl_->next = {s, 0, true};
  impl_->fading = true;
  impl_->fadeElapsed = 0;
  impl_->fadeDuration = seconds;
}

const std::string& Animator::CurrentStateName() const {
  static const std::string none;
  return impl_->current.state ? impl_->current.state->name : none;
}

float Animator::NormalizedTime() const {
  const auto& p = impl_->current;
  if (!p.state) return 0;
  float len = p.state->clip ? p.state->clip->Length() : 1.0f;
  // Not wrapped: a looping clip halfway through its third play gives 2.5, so exit times above 1
  // work. Length() is at least 0.001, so the divisor is never zero.
  return p.time / len;
}

bool Animator::IsInTransition() const { return impl_->fading; }

const std::string& Animator::NextStateName() const {
  static const std::string none;
  return impl_->fading && impl_->next.state ? impl_->next.state->name : none;
}

// --- Playback ---

void Animator::Update() {
  if (mode_ == UpdateMode::Normal) Advance(time().deltaTime);
  else if (mode_ == UpdateMode::UnscaledTime) Advance(time().unscaledDeltaTime);
}

void Animator::FixedUpdate() {
  if (mode_ == UpdateMode::AnimatePhysics) Advance(time().fixedDeltaTime);
}

void Animator::Advance(float seconds) {
  Impl& im = *impl_;
  if (!im.bound) Rebind();
  if (!im.current.state) return;
  float dt = std::max(0.0f, seconds) * std::max(0.0f, speed_);
  std::vector<AnimationEvent> events;

  // The state machine: first transition that holds wins.
  if (!im.fading) {
    const AnimatorController& c = *controller_;
    // Comparing states catches every way of changing them, so Play and finished fades needn't
    // clear the cache.
    if (im.transitionsOf != im.current.state) {
      im.transitionsOf = im.current.state;
      im.transitionsOut.clear();
      for (const auto& tr : c.transitions) {
        bool any = tr.from == "*";
        if (!any && tr.from != im.current.state->name) continue;
        if (any && tr.to == im.current.state->name && !tr.canTransitionToSelf) continue;
        im.transitionsOut.push_back(&tr);
      }
    }
    const float norm = NormalizedTime();
    for (const AnimatorTransition* out : im.transitionsOut) {
      const AnimatorTransition& tr = *out;
      // norm is the position before this step. An exit time must be reached even when the
      // conditions hold; with neither, the transition waits for one full play; with conditions
      // alone it may go at once.
      if (tr.exitTime ? norm < *tr.exitTime : (tr.conditions.empty() && norm < 1.0f)) continue;
      bool holds = true;
      std::vector<int> consumed;
      // tr lives in the controller's contiguous vector, so its offset there is also its row in
      // conditionParams.
      const std::vector<int>& params = im.conditionParams[static_cast<size_t>(&tr - c.transitions.data())];
      for (size_t n = 0; n < tr.conditions.size(); ++n) {
        const AnimatorCondition& cond = tr.conditions[n];
        const int i = params[n];
        if (i < 0) {
          holds = false;
          break;
        }
        int v = im.values[i];
        switch (cond.op) {
          case AnimatorCondition::Op::Equals: holds = v == cond.value; break;
          case AnimatorCondition::Op::NotEquals: holds = v != cond.value; break;
          case AnimatorCondition::Op::Greater: holds = v > cond.value; break;
          case AnimatorCondition::Op::Less: holds = v < cond.value; break;
          case AnimatorCondition::Op::Trigger:
            holds = v != 0;
            // Only noted here: a later condition may still fail, and then the trigger must stay
            // set for another transition or frame.
            consumed.push_back(i);
            break;
        }
        if (!holds) break;
      }
      if (!holds) continue;
      // Looked up only for the transition that holds (a missing state lets the next one try).
      const AnimatorState* target = c.FindState(tr.to);
      if (!target) continue;
      for (int i : consumed) im.values[i] = 0;
      if (tr.duration > 0) {
        im.next = {target, 0, true};
        im.fading = true;
        im.fadeElapsed = 0;
        im.fadeDuration = tr.duration;
      } else {
        im.current = {target, 0, true};
      }
      break;
    }
  }

  // Speeds below zero count as 0, so time never runs backwards. The state's own speed scales its
  // playhead but not the fade, which counts plain dt.
  auto advance = [&](Impl::Playing& p) {
    float step = dt * std::max(0.0f, p.state->speed);
    float from = p.time;
    p.time += step;
    if (p.state->clip) PassedEvents(*p.state->clip, from, p.time, p.fresh, events);
    p.fresh = false;
  };
  advance(im.current);
  if (im.fading) {
    advance(im.next);
    im.fadeElapsed += dt;
    // The incoming state keeps the time it gained while fading. As this comes before WritePose,
    // the last frame of a fade is posed from the new state alone.
    if (im.fadeElapsed >= im.fadeDuration) {
      im.current = im.next;
      im.fading = false;
    }
  }

  // Culling skips only the bone writes; time, transitions and the gathering of events have already
  // moved on.
  if (!PoseCulled(culling_, services())) WritePose();
  if (events.empty()) return;
  // A handler may change the state, or remove or disable components. Looping over local Refs, and
  // asking each one again for every event, keeps the loop off a component list that might change
  // under it.
  std::vector<Ref<Component>> receivers;
  for (auto& comp : gameObject().Components())
    if (dynamic_cast<AnimationEventReceiver*>(comp.get())) receivers.push_back(comp->GetRef());
  for (const auto& e : events)
    for (auto& r : receivers) {
      Component* comp = r.Get();
      if (comp && comp->Enabled()) dynamic_cast<AnimationEventReceiver*>(comp)->OnAnimationEvent(e);
    }
}

void Animator::WritePose() {
  Impl& im = *impl_;
  // The pose: every driven bone from the current state, blended into the next.
  float w = im.fading ? std::clamp(im.fadeElapsed / im.fadeDuration, 0.0f, 1.0f) : 0.0f;
  // Where each state's clip is, looked up once for every bone.
  struct Sampler {
    const AnimationClip* clip = nullptr;
    const std::vector<int>* slotTracks = nullptr;
    float t = 0;
  };
  auto samplerOf = [&](const Impl::Playing& p) {
    Sampler out;
    const AnimationClip* clip = p.state ? p.state->clip.get() : nullptr;
    if (!clip) return out;
    auto it = im.slotTracks.find(clip);
    if (it == im.slotTracks.end()) return out;
    return Sampler{clip, &it->second, ClipTime(*clip, p.time)};
  };
  auto sample = [&](const Sampler& sm, size_t slot, Vec3& pos, Quat& rot) {
    // The samplers leave pos or rot alone when a track has no such keys, so during a fade a bone
    // that only one clip moves blends to or from its rest pose.
    pos = im.slots[slot].restPosition;
    rot = im.slots[slot].restRotation;
    if (!sm.clip || slot >= sm.slotTracks->size()) return;
    int k = (*sm.slotTracks)[slot];
    if (k < 0) return;
    sm.clip->SampleRotation(sm.clip->tracks[k], sm.t, rot);
    sm.clip->SamplePosition(sm.clip->tracks[k], sm.t, pos);
  };
  const Sampler current = samplerOf(im.current);
  const Sampler next = im.fading ? samplerOf(im.next) : Sampler{};
  for (size_t s = 0; s < im.slots.size(); ++s) {
    Impl::Slot& slot = im.slots[s];
    Vec3 pos;
    Quat rot;
    sample(current, s, pos, rot);
    if (im.fading) {
      Vec3 pos2;
      Quat rot2;
      sample(next, s, pos2, rot2);
      // A fade of 0.2 seconds that has run for 0.05 gives w = 0.25, a quarter of the way to the
      // next state.
      pos = Vec3::Lerp(pos, pos2, w);
      rot = Quat::Slerp(rot, rot2, w);
    }
    slot.position = pos;
    slot.rotation = rot;
    slot.written = true;
    if (SceneObject* bone = slot.bone.Get()) {
      bone->transform().SetLocalPosition(pos);
      bone->transform().SetLocalRotation(rot);
    }
  }
}

// Reports the pose the animator last wrote, or the rest pose before its first write, even if other
// code has moved the bone since.
bool Animator::AnimatedLocalPose(const Transform& bone, Vec3& position, Quat& rotation) const {
  const Impl& im = *impl_;
  auto it = im.slotOf.find(&bone.object());
  if (it == im.slotOf.end()) return false;
  const Impl::Slot& slot = im.slots[it->second];
  // The map is keyed by address, which a new object can take over after a bone is destroyed;
  // comparing with the Ref rejects such a hit.
  if (slot.bone.Get() != &bone.object()) return false;
  position = slot.position;
  rotation = slot.rotation;
  return true;
}

}  // namespace pc
