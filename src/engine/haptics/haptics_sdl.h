#pragma once
// Rumble through SDL's game-controller API. The controller is looked up when
// a pulse comes (the window's event pump keeps SDL's device list current), so
// plugging one in mid-game just works. Patterns of several buzzes play out
// over the following frames on real time.
#include <memory>
#include <string>

#include "platform/haptics.h"

struct _SDL_GameController;

namespace pc {

class SdlHaptics final : public Haptics {
 public:
  /// Starts SDL's game-controller subsystem; nullptr (with SDL's reason in
  /// `error`) when it cannot.
  static std::unique_ptr<SdlHaptics> Open(std::string* error = nullptr);
  ~SdlHaptics() override;

  std::string_view BackendName() const override { return "sdl_controller"; }
  /// Plays the due buzzes of the running pattern.
  void Update(World& world) override;
  /// Moves the running pattern on by `ms` of real time (Update does this).
  void Advance(double ms);
  bool HasController() const { return controller_ != nullptr; }

 protected:
  void StartPattern(Kind kind, const Pattern& pattern) override;

 private:
  SdlHaptics() = default;
  bool FindController();
  void Rumble(const Buzz& buzz);

  _SDL_GameController* controller_ = nullptr;
  Pattern pattern_{};
  size_t next_ = 0;          ///< next buzz of pattern_ to play; past the end when idle
  double untilNextMs_ = 0;
};

}  // namespace pc
