#pragma once
// Ref<T>: a non-owning reference to an engine-owned thing (scene object,
// component, tween, pending call) that knows when its target is gone.
// Fighters are destroyed and rebuilt after every slap while delayed calls may
// still hold them; a stale Ref reads as null instead of dangling.
#include <memory>
#include <type_traits>

namespace pc {

/// Shared by an owner and every Ref to it; the owner flips it when it dies.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p, std::shared_ptr<LifeToken> token) : ptr_(p), raw_(token.get()), token_(std::move(token)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), raw_(o.raw_), token_(o.token_) {}

  /// The target, or nullptr once it has been destroyed. Main thread only: it
  /// reads the token without locking it, which is what keeps it cheap enough
  /// for every tween step.
  T* Get() const { return (!token_.expired() && raw_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  void Reset() {
    ptr_ = nullptr;
    raw_ = nullptr;
    token_.reset();
  }

 private:
  template <class U> friend class Ref;
  T* ptr_ = nullptr;
  LifeToken* raw_ = nullptr;  ///< valid while token_ has not expired
  std::weak_ptr<LifeToken> token_;
};

}  // namespace pc
