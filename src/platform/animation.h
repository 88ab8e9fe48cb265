#pragma once
// Skeletal animation: skeletons made of scene objects, keyframed clips, an
// animator with a small state machine, and animation events that call into
// components at given times of a clip.
//
// Rules of use:
// - A bone is any transform, found by name below the animator's object (or by
//   a '/' path). Clips key local rotations (and optionally local positions).
// - The Animator advances in its Update (or FixedUpdate with
//   UpdateMode::AnimatePhysics), runs the state machine, writes the pose to
//   the bones and then delivers the events it passed. A bone its current
//   clip does not key is put back to its rest pose (the pose it had when the
//   animator first bound), so states never leak poses into each other.
// - Events go to every enabled component on the animator's object that
//   derives from AnimationEventReceiver, once each time playback passes the
//   event's time (once per loop for looping clips).
// - Clips and controllers are immutable once shared; build them in code or
//   load them from JSON (LoadAnimationLibrary).
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace pc {

// --- Skeletons ---

struct BoneDef {
  std::string name{};
  std::string parent{};   ///< empty: directly under the skeleton's parent
  Vec3 localPosition{};
  Quat localRotation{};
};

/// Bones in order, each parent before its children.
struct SkeletonDef {
  std::vector<BoneDef> bones{};
};

/// Creates the bones of `def` as scene objects under `parent` and returns the
/// first one (the root bone). Throws std::invalid_argument naming the bone
/// when a parent is unknown or comes later, or a name repeats.
Transform& BuildSkeleton(World& world, Transform& parent, const SkeletonDef& def);

/// An index of the bones below a root transform, with their rest poses.
/// Holds Refs, so a destroyed bone reads as absent rather than dangling.
class Skeleton {
 public:
  struct Bone {
    std::string name;
    Ref<SceneObject> object;
    int parent = -1;       ///< index in Bones(), -1 for the root
    Vec3 restPosition{};   ///< local, when the skeleton was indexed
    Quat restRotation{};
  };

  Skeleton() = default;
  /// Indexes `root` and every descendant, depth first. The first bone of a
  /// name wins when names repeat.
  explicit Skeleton(Transform& root);

  /// Bone by name or '/' path below the root; nullptr when absent or destroyed.
  Transform* Find(std::string_view name) const;
  /// Index in Bones(), or -1.
  int IndexOf(std::string_view name) const;
  const std::vector<Bone>& Bones() const { return bones_; }
  Transform* BoneTransform(int index) const;
  Transform* Root() const { return BoneTransform(0); }

 private:
  std::vector<Bone> bones_{};
  std::map<std::string, int, std::less<>> byName_;
};

// --- Clips ---

enum class Interpolation {
  Step,    ///< hold each key until the next
  Linear,  ///< straight lines (slerp for rotations)
  Smooth,  ///< Catmull-Rom through the keys: no corners, no stop at each key
};

struct RotationKey {
  float time = 0;  ///< seconds
  Quat value{};
};
struct PositionKey {
  float time = 0;
  Vec3 value{};
};

/// The keys of one bone, each list sorted by time.
struct BoneTrack {
  std::string bone{};
  std::vector<RotationKey> rotations{};
  std::vector<PositionKey> positions{};
};

/// A named call at a time of a clip.
struct AnimationEvent {
  float time = 0;        ///< seconds into the clip
  std::string function{};  ///< e.g. "OnAnimationComplete"
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter{};
};

struct AnimationClip {
  std::string name{};
  float length = 0;  ///< seconds; 0 means the time of the last key or event
  bool loop = false;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<BoneTrack> tracks{};
  std::vector<AnimationEvent> events{};  ///< sorted by time

  /// Seconds the clip lasts (never less than 1 ms).
  float Length() const;

  // Builders for clips made in code; keys may come in any order.
  /// Local rotation of `bone` at `time`, Euler degrees (z, then x, then y).
  AnimationClip& Rotate(std::string_view bone, float time, Vec3 eulerDegrees);
  AnimationClip& Rotate(std::string_view bone, float time, Quat rotation);
  AnimationClip& Move(std::string_view bone, float time, Vec3 localPosition);
  AnimationClip& Event(float time, std::string function);

  /// The track of a bone, or nullptr.
  const BoneTrack* Track(std::string_view bone) const;
  /// Samples one track at `time` (seconds, already wrapped or clamped).
  /// Returns false for a list with no keys.
  bool SampleRotation(const BoneTrack& track, float time, Quat& out) const;
  bool SamplePosition(const BoneTrack& track, float time, Vec3& out) const;
};

// --- Controllers ---

struct AnimatorParameter {
  enum class Type { Int, Bool, Trigger };
  std::string name{};
  Type type = Type::Int;
  int defaultValue = 0;
};

struct AnimatorCondition {
  enum class Op { Equals, NotEquals, Greater, Less, Trigger };
  std::string parameter{};
  Op op = Op::Equals;
  int value = 0;
};

struct AnimatorState {
  std::string name{};
  std::shared_ptr<const AnimationClip> clip{};  ///< null holds the rest pose
  float speed = 1;
};

struct AnimatorTransition {
  std::string from{};  ///< a state name, or "*" for any state
  std::string to{};
  std::vector<AnimatorCondition> conditions{};  ///< all must hold
  /// Normalised time of `from` (1 = its end) before which the transition
  /// waits; none means it may fire at any time. A transition with neither
  /// conditions nor exit time fires at the end of `from`.
  std::optional<float> exitTime{};
  float duration = 0.1f;  ///< crossfade, seconds
  bool canTransitionToSelf = false;  ///< for "*": may restart the state it is in
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters{};
  std::vector<AnimatorState> states{};
  std::vector<AnimatorTransition> transitions{};  ///< checked in order, first match wins
  std::string defaultState{};                     ///< empty: the first state

  const AnimatorState* FindState(std::string_view name) const;
};

// --- Animator ---

/// Implemented by components that take animation events.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

/// Whether bones that only feed drawing are posed in a world that draws nothing.
enum class PoseCulling {
  Never,             ///< the bones are posed in every world
  WhenNothingDraws,  ///< under a renderer that draws nothing (headless) they are left alone
};

class Animator : public Component {
 public:
  enum class UpdateMode {
    Normal,          ///< Update, game time
    AnimatePhysics,  ///< FixedUpdate, fixed step (in step with the puppet)
    UnscaledTime,    ///< Update, real time (menus during slow motion)
  };

  explicit Animator(std::shared_ptr<const AnimatorController> controller, UpdateMode mode = UpdateMode::Normal);
  ~Animator() override;

  const AnimatorController* Controller() const { return controller_.get(); }

  // Parameters. Unknown names are logged once and ignored.
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// Stays set until a transition consumes it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  /// Jumps to a state at once (no crossfade). Unknown states are logged and ignored.
  void Play(std::string_view state, float normalizedTime = 0);
  /// Blends into a state over `seconds`.
  void CrossFade(std::string_view state, float seconds);

  const std::string& CurrentStateName() const;
  /// Time in the current state over its clip length; passes 1 at the end
  /// (a looping clip keeps counting: 2.5 is half-way through the third loop).
  float NormalizedTime() const;
  bool IsInTransition() const;
  /// Target of the running crossfade; empty when none.
  const std::string& NextStateName() const;

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  UpdateMode GetUpdateMode() const { return mode_; }

  /// Only for animators whose bones no collider, camera or rule reads: when
  /// culled, the states, their times and events run on, but no pose is
  /// written (the bones and AnimatedLocalPose stay where they were).
  void SetCulling(PoseCulling culling) { culling_ = culling; }
  PoseCulling GetCulling() const { return culling_; }

  /// Moves the animation on by `seconds` at once: state machine, pose and
  /// events. Update calls this; tests and previews may too.
  void Advance(float seconds);

  /// The local pose this animator last gave `bone`; false when it does not
  /// drive that bone. The puppet reads its targets here, because the bones
  /// themselves show the simulated pose.
  bool AnimatedLocalPose(const Transform& bone, Vec3& position, Quat& rotation) const;
  /// Re-reads the bones (after the skeleton below changed). Rest poses are
  /// taken from the transforms as they are now.
  void Rebind();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  struct Impl;

 private:
  std::shared_ptr<const AnimatorController> controller_;
  UpdateMode mode_;
  float speed_ = 1;
  PoseCulling culling_ = PoseCulling::Never;
  std::unique_ptr<Impl> impl_;
  void WritePose();
};

// --- Data ---

/// A JSON animation file that does not have the expected shape. what() names
/// the source, the key path and the problem.
class AnimationDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Clips and controllers by name, as loaded from data.
struct AnimationLibrary {
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
};

/// Reads clips and controllers:
///   { "clips": { "slap": { "length": 1.0, "loop": false, "interpolation": "smooth",
///       "tracks": { "RightUpperArm": [ {"t": 0, "rot": [0, 0, 0]},
///                                      {"t": 0.4, "rot": [0, -80, 10], "pos": [0, 0.1, 0]} ] },
///       "events": [ {"t": 1.0, "function": "OnAnimationComplete"} ] } },
///     "controllers": { "fighter": {
///       "parameters": { "animation": 0 }, "bools": [], "triggers": ["FadeOut"],
///       "default": "idle",
///       "states": { "idle": {"clip": "idle"}, "slap": {"clip": "slap", "speed": 1} },
///       "transitions": [ {"from": "*", "to": "slap", "when": "animation == 4", "duration": 0.1},
///                        {"from": "slap", "to": "idle", "exitTime": 1.0, "duration": 0.2},
///                        {"from": "*", "to": "fade", "trigger": "FadeOut"} ] } } }
/// "rot" is Euler degrees (3 numbers) or a quaternion x, y, z, w (4 numbers);
/// "when" is one condition or a list ("p == n", "p != n", "p > n", "p < n").
/// `existing` supplies clips that controllers may name besides this file's.
/// Throws AnimationDataError on any bad shape, never half-loads.
AnimationLibrary LoadAnimationLibrary(const nlohmann::json& data, std::string_view source,
                                      const AnimationLibrary* existing = nullptr);
/// Same, from JSON text (a parse error is an AnimationDataError too).
AnimationLibrary LoadAnimationLibraryText(std::string_view text, std::string_view source,
                                          const AnimationLibrary* existing = nullptr);

}  // namespace pc
