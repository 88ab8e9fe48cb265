#pragma once
// Starts a private Xvfb for a test program and points DISPLAY at it. Tests
// call Available() and skip with Reason() when no X server could start.
#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

class XvfbDisplay {
 public:
  /// The one display of this test program, started on first use.
  static XvfbDisplay& Get();
  bool Available() const { return pid_ > 0; }
  const std::string& Reason() const { return reason_; }
  ~XvfbDisplay();

 private:
  XvfbDisplay();
  bool Start(const char* xvfb, int number);
  int pid_ = -1;
  std::string reason_;
};

/// While alive, LeakSanitizer ignores new allocations: SDL, D-Bus and the GL
/// driver keep what they allocate at start-up and on the first draws for the
/// life of the process; those are theirs, not leaks of ours.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#else
  LeakCheckPause() {}
  ~LeakCheckPause() {}
#endif
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace testing_support
