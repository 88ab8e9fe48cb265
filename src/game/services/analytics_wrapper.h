#pragma once
// What every analytics wrapper shares: one instance kept for the whole run, a
// later duplicate destroyed once it is live, events handed to one sink.
#include "platform/scene.h"

namespace pc {
class Analytics;
}

namespace game {

/// Drops `self` when it is not the instance (logging why, when `warn`);
/// otherwise fills a missing `sink` from the service table. True when `self`
/// was dropped.
bool DropDuplicateWrapper(pc::Component& self, bool isInstance, bool warn, pc::Analytics*& sink);

template <class T>
class AnalyticsWrapper : public pc::Component {
 public:
  /// With `sink` null the service table's analytics is used once the object is live.
  explicit AnalyticsWrapper(pc::Analytics* sink, bool warnOnDuplicate = true)
      : sink_(sink), warnOnDuplicate_(warnOnDuplicate) {
    if (!instance_) instance_ = this;
  }
  ~AnalyticsWrapper() override {
    if (instance_ == this) instance_ = nullptr;
  }

  /// The one wrapper of its kind; null before it is created.
  static T* Instance() { return static_cast<T*>(instance_); }

 protected:
  /// For Awake: true when this was a duplicate and is on its way out.
  bool DropIfDuplicate() { return DropDuplicateWrapper(*this, instance_ == this, warnOnDuplicate_, sink_); }

  pc::Analytics* sink_;
  bool warnOnDuplicate_;

 private:
  static inline AnalyticsWrapper* instance_ = nullptr;
};

}  // namespace game
