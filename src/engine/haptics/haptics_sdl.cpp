/*
 * Plays rumble patterns on a game controller, one buzz at a time across frames. StartPattern
 * stores the pattern and sends its first buzz at once; each Update then counts down in unscaled
 * time and sends whatever has come due. The desktop wrapper at the end forwards to a trace-only
 * backend first and swaps in the SDL one later, if it opens.
 */
#include "engine/haptics/haptics_sdl.h"

#include <SDL.h>

#include "engine/haptics/haptics_null.h"
#include "platform/log.h"

namespace pc {

std::unique_ptr<SdlHaptics> SdlHaptics::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlHaptics> h(new SdlHaptics());
  // Past the end means idle, so Advance has nothing to play before the first pulse.
  h->next_ = h->pattern_.size();
  return h;
}

// Objects come only from a successful Open, so the quit pairs with its init; the controller is
// closed while the subsystem is still up.
SdlHaptics::~SdlHaptics() {
  if (controller_) SDL_GameControllerClose(controller_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlHaptics::FindController() {
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return true;
  if (controller_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if ((controller_ = SDL_GameControllerOpen(i))) {
      const char* name = SDL_GameControllerName(controller_);
      Log(std::string("haptics: rumble on ") + (name ? name : "a game controller"));
      return true;
    }
  }
  return false;
}

void SdlHaptics::Rumble(const Buzz& buzz) {
  if (FindController()) SDL_GameControllerRumble(controller_, buzz.lowMotor, buzz.highMotor, buzz.durationMs);
}

void SdlHaptics::StartPattern(Kind, const Pattern& pattern) {
  // A new pulse replaces whatever pattern was still playing: the latest event wins.
  pattern_ = pattern;
  next_ = 0;
  untilNextMs_ = 0;
  Advance(0);
}

// Lateness carries over because the wait is added to, not reset. After a 45 ms buzz with a 70 ms
// gap the wait is 115; with 16 ms frames it reaches -13 on the eighth, and the following wait is
// 13 ms shorter.
void SdlHaptics::Advance(double ms) {
  untilNextMs_ -= ms;
  while (next_ < pattern_.size() && untilNextMs_ <= 0) {
    const Buzz& b = pattern_[next_++];
    // A zero duration marks the unused tail of a shorter pattern.
    if (b.durationMs == 0) {
      next_ = pattern_.size();
      break;
    }
    Rumble(b);
    untilNextMs_ += b.durationMs + b.gapAfterMs;
  }
}

void SdlHaptics::Update(World& world) { Advance(world.time().unscaledDeltaTime * 1000.0); }

namespace {

std::unique_ptr<Haptics> OpenOrTraceOnly() {
  std::string error;
  if (auto h = SdlHaptics::Open(&error)) return h;
  return std::make_unique<NullHaptics>("haptics: no game-controller support (" + error + "); pulses are only traced");
}

/// Trace-only until its second Update, which comes after the first frame is
/// drawn; then SDL's controllers (their subsystem reads the device list and
/// SDL's mapping table, a few milliseconds the first picture need not wait on).
class DesktopHaptics final : public Haptics {
 public:
  std::string_view BackendName() const override { return current_->BackendName(); }
  void Update(World& world) override {
    // Pulses before this went to the trace-only backend and are not replayed.
    if (++updates_ == 2) current_ = OpenOrTraceOnly();
    current_->Update(world);
  }

 protected:
  void StartPattern(Kind kind, const Pattern& pattern) override { StartPatternOn(*current_, kind, pattern); }

 private:
  int updates_ = 0;
  std::unique_ptr<Haptics> current_ = std::make_unique<NullHaptics>();
};

}  // namespace

std::unique_ptr<Haptics> CreateDesktopHaptics() { return std::make_unique<DesktopHaptics>(); }

}  // namespace pc
