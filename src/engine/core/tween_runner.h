#pragma once
// The inside of tweens: one TweenCore per tween or sequence, and the runner a
// World owns that advances them in step 4 of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/tween.h"

namespace pc {

struct TweenCore {
  uint64_t id = 0;
  World* world = nullptr;
  bool isSequence = false;

  // Settings.
  float duration = 0;  ///< one loop, seconds
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  ///< -1 endless
  LoopType loopType = LoopType::Restart;
  TimeMode mode = TimeMode::Game;
  const void* target = nullptr;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  // Leaf tweens: read the start value, then show eased progress k of loop `loop`.
  std::function<void()> capture;
  std::function<void(float k, int loop)> apply;
  /// False once what the tween drives has gone; the tween then dies quietly.
  std::function<bool()> alive;

  // Sequences.
  struct Item {
    double at = 0;
    std::unique_ptr<TweenCore> tween;  ///< or a callback
    std::function<void()> callback;
    bool fired = false;  ///< callback run / nested tween completed in the current loop
    double Start() const { return at + (tween ? tween->delay : 0.0); }
  };
  std::vector<Item> items;
  std::vector<size_t> order;  ///< items by start time, fixed when the sequence starts
  int currentLoop = -1;
  double lastAppendAt = 0;

  // State.
  TweenCore* parent = nullptr;  ///< owning sequence
  bool captured = false;        ///< start values read
  bool startFired = false;
  bool playing = true;
  bool killed = false;
  bool rendered = false;    ///< drawn at least once
  bool rendering = false;   ///< inside Render (a callback may try to complete it)
  bool targetGone = false;  ///< what it drives was destroyed; it no longer applies
  double delayLeft = 0;
  double position = 0;    ///< seconds into the loops

  /// All loops' length; infinity when endless.
  double TotalLength() const;
  /// Length as seen by an owning sequence (endless nested loops count once).
  double SlotLength() const;
  bool Started() const { return captured; }

  /// Shows the tween at `pos` (0..total), having been at `prev` before.
  /// Returns false when a callback killed the tween or its root.
  bool Render(double prev, double pos);
  /// One piece of a sequence's timeline within one loop, from path time sa to sb
  /// (sb < sa on a yo-yo's backward pass).
  bool RenderSpan(double sa, double sb);
  void EnterLoop(int loop);
  int LoopCount() const { return loops < 0 ? (parent ? 1 : -1) : (loops == 0 ? 1 : loops); }
  void EnsureStarted();
  void RecomputeDuration();
  TweenCore* Root();
  bool RootKilled() { return Root()->killed; }
};

class TweenRunner {
 public:
  TweenRunner() = default;
  ~TweenRunner();
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  /// New top-level tween, owned by the runner until it ends.
  TweenCore& Create(World* world);
  TweenCore* Find(uint64_t id) const;

  /// Advances every playing tween: game ones by `gameDt`, real ones by `realDt`.
  void Advance(float gameDt, float realDt);
  /// Kills (with OnKill) every tween. For world shutdown.
  void KillAll();
  /// Kills top-level tweens of `target`; returns how many.
  int KillTarget(const void* target, bool complete);
  int CountTarget(const void* target) const;
  /// `target` is being destroyed: its tweens die quietly, and tweens nested in
  /// sequences stop touching it.
  void TargetDestroyed(const void* target);
  size_t Count() const { return byId_.size(); }

  /// Moves `child` (a top-level tween) into `sequence`'s ownership.
  std::unique_ptr<TweenCore> Adopt(TweenCore& child);

  void Kill(TweenCore& core, bool complete);
  void Register(TweenCore& core) { byId_[core.id] = &core; }
  void Unregister(const TweenCore& core);

 private:
  void Compact();
  std::vector<std::unique_ptr<TweenCore>> active_;
  std::vector<std::unique_ptr<TweenCore>> added_;  ///< created during a pass; join after it
  std::unordered_map<uint64_t, TweenCore*> byId_;  ///< every live core, nested ones included
  int walking_ = 0;
};

}  // namespace pc
