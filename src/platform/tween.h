#pragma once
// Tweens: a value moved from its current state to a goal over time, with an
// ease, loops, callbacks and sequences.
//
// Rules of use:
// - Create with the factories below; a tween starts on the next tween pass
//   (step 4 of the frame loop) and reads its start value when it starts,
//   after its delay. Setters chain and must be called before it starts.
// - A Tween is a handle: copying it is cheap, and a handle to a finished or
//   killed tween is harmless (IsActive() false, every action a no-op).
// - Game-time tweens advance by the scaled delta; SetUpdate(TimeMode::Real)
//   makes one ignore the time scale.
// - A tween appended to a Sequence belongs to it: it runs only as part of the
//   sequence, and killing the sequence kills it.
// - When a scene object is destroyed, tweens whose target is the object, its
//   transform or one of its components are killed (no completion).
#include <cstdint>
#include <functional>

#include "platform/math.h"
#include "platform/scene.h"

namespace pc {

// --- Eases ---

enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce
};
/// The ease every tween gets unless told otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for `t` in 0..1 (clamped). 0 maps to 0 and 1 to 1; Back and
/// Elastic overshoot in between.
float EaseValue(Ease ease, float t);

enum class LoopType {
  Restart,     ///< each loop starts again from the start value
  Yoyo,        ///< every second loop runs backwards, retracing the path in reverse time
  Incremental  ///< each loop continues from where the last ended (value tweens)
};

// --- Tweens ---

class Tween {
 public:
  Tween() = default;

  /// Ease of the tween (default OutQuad). Ignored on sequences.
  Tween& SetEase(Ease ease);
  /// `count` loops in all (1 = play once), or -1 for endless.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// Seconds before it starts (its clock's seconds).
  Tween& SetDelay(float seconds);
  /// Game time (default) or real time.
  Tween& SetUpdate(TimeMode mode);
  /// What KillTweens(target) matches; factories set the transform or object.
  Tween& SetTarget(const void* target);
  Tween& OnStart(std::function<void()> fn);      ///< once, when it starts after its delay
  Tween& OnUpdate(std::function<void()> fn);     ///< after every step that moved it
  Tween& OnComplete(std::function<void()> fn);   ///< when the last loop ends (or Complete())
  Tween& OnKill(std::function<void()> fn);       ///< when it goes away for any reason, completion included

  /// True until it has completed or been killed.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Stops it; with `complete` it first jumps to its end and calls OnComplete.
  void Kill(bool complete = false);
  /// Jumps to the end, calls OnComplete and goes away. Endless loops end at the end of a forward pass.
  void Complete();
  void Pause();
  void Play();
  /// Seconds of one loop (without the delay); with `includeLoops` all loops (-1 when endless).
  float Duration(bool includeLoops = false) const;
  /// Seconds played since it started (all loops, without the delay).
  float Elapsed() const;

  const void* Target() const;
  uint64_t Id() const { return id_; }
  explicit operator bool() const { return IsActive(); }

  /// Engine use: a handle to the tween `id` of `world`.
  Tween(World* world, uint64_t id) : world_(world), id_(id) {}

 protected:
  struct TweenCore* Core() const;
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

/// A timeline of tweens, intervals and callbacks played as one tween.
class Sequence : public Tween {
 public:
  Sequence() = default;
  /// Adds `t` at the end of the timeline.
  Sequence& Append(Tween t);
  /// Adds `t` to start with the last appended (or joined) item.
  Sequence& Join(Tween t);
  /// Adds `t` at `atSeconds` from the timeline's start.
  Sequence& Insert(float atSeconds, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  /// Runs `fn` when the playhead reaches the current end of the timeline.
  Sequence& AppendCallback(std::function<void()> fn);
  /// Runs `fn` when the playhead passes `atSeconds`.
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

  /// Engine use: a handle to the sequence `id` of `world`.
  Sequence(World* world, uint64_t id) : Tween(world, id) {}
};

// --- Factories ---
// Durations are seconds of the tween's clock. A duration of 0 jumps to the
// goal on the first pass. Transform tweens stop by themselves if the object
// goes away.

/// Moves to a world position.
Tween TweenMove(Transform& t, Vec3 to, float seconds);
Tween TweenLocalMove(Transform& t, Vec3 to, float seconds);
Tween TweenLocalMoveX(Transform& t, float to, float seconds);
Tween TweenLocalMoveY(Transform& t, float to, float seconds);
Tween TweenLocalMoveZ(Transform& t, float to, float seconds);
/// Turns to world Euler angles (degrees), the shortest way (quaternion slerp).
Tween TweenRotate(Transform& t, Vec3 eulerDeg, float seconds);
Tween TweenLocalRotate(Transform& t, Vec3 eulerDeg, float seconds);
/// Turns so that forward points at `worldPoint`, the shortest way.
Tween TweenLookAt(Transform& t, Vec3 worldPoint, float seconds);
Tween TweenScale(Transform& t, Vec3 to, float seconds);
Tween TweenScale(Transform& t, float to, float seconds);

/// Generic value tweens: `get` is read when the tween starts, `set` gets every
/// new value. `target` lets KillTweens find it (and ties it to a scene object
/// or component's life when it is one).
Tween TweenTo(World& world, std::function<float()> get, std::function<void(float)> set, float to,
              float seconds, const void* target = nullptr);
Tween TweenTo(World& world, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
              float seconds, const void* target = nullptr);
Tween TweenTo(World& world, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
              float seconds, const void* target = nullptr);
Tween TweenTo(World& world, std::function<Color()> get, std::function<void(Color)> set, Color to,
              float seconds, const void* target = nullptr);
/// From a fixed start value.
Tween TweenValue(World& world, float from, float to, float seconds, std::function<void(float)> onValue,
                 const void* target = nullptr);
/// Whole numbers, rounded to the nearest.
Tween TweenInt(World& world, int32_t from, int32_t to, float seconds, std::function<void(int32_t)> onValue,
               const void* target = nullptr);

/// An empty sequence; fill it before the next tween pass.
Sequence MakeSequence(World& world);

/// Kills every running tween (not those inside sequences) whose target is
/// `target`, in every world; with `complete` each jumps to its end first.
/// Returns how many were killed.
int KillTweens(const void* target, bool complete = false);
/// Running tweens of `target` (0 when none).
int CountTweens(const void* target);

}  // namespace pc
