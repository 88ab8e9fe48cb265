#pragma once
// Starts a private Xvfb for a test program and points DISPLAY at it. Tests
// call Available() and skip with Reason() when no X server could start.
#include <string>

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

}  // namespace testing_support
