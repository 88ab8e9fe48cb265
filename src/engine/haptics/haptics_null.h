#pragma once
// Trace-only haptics: headless runs, tests, and desktops without controller
// support. Pulses are still reported by the base class.
#include <string>
#include <utility>

#include "platform/haptics.h"
#include "platform/log.h"

namespace pc {

class NullHaptics final : public Haptics {
 public:
  /// `startupNotice`, when given, is logged once at the first frame.
  explicit NullHaptics(std::string startupNotice = {}) : notice_(std::move(startupNotice)) {}
  std::string_view BackendName() const override { return "null"; }
  void Update(World&) override {
    if (!notice_.empty()) Log(std::exchange(notice_, {}));
  }

 protected:
  void StartPattern(Kind, const Pattern&) override {}

 private:
  std::string notice_;
};

}  // namespace pc
