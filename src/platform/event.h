#pragma once
// A listener list that components raise to tell others something happened:
// `onClose.AddListener([&](bool a, bool b) { ... })`, `onClose.Invoke(a, b)`.
//
// Raising is re-entrant and safe against the listeners themselves: a listener
// may add or remove listeners, remove itself, or raise the event again while
// it runs. A listener added during a raise first hears the next raise; one
// removed during a raise is not called again, not even later in that raise
// (its owner may be gone by then).
#include <functional>
#include <memory>
#include <vector>

namespace pc {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds `fn` after the listeners already present. Returns an id for
  /// RemoveListener; ids are positive and never reused by this event. An
  /// empty function is kept (and counted) but never called.
  int AddListener(Listener fn) {
    listeners_.push_back(std::make_shared<Entry>(Entry{++lastId_, std::move(fn)}));
    return lastId_;
  }
  /// Removes the listener with `id`. False when no listener has it (already
  /// removed, or never added).
  bool RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if ((*it)->id != id) continue;
      (*it)->removed = true;
      listeners_.erase(it);
      return true;
    }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& e : listeners_) e->removed = true;
    listeners_.clear();
  }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls every listener in the order added, each with the same arguments.
  void Invoke(Args... args) const {
    // The snapshot keeps each entry alive while it runs, even when the
    // listener removes itself or the event's owner is destroyed meanwhile.
    auto snapshot = listeners_;
    for (const auto& e : snapshot)
      if (!e->removed && e->fn) e->fn(args...);
  }

 private:
  struct Entry {
    int id = 0;
    Listener fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> listeners_;
  int lastId_ = 0;
};

}  // namespace pc
