/*
 * Counts the holders of game time in one number shared by every TimeHold, and pauses or resumes
 * the world when it leaves or returns to zero.
 */
#include "game/ui/time_hold.h"

#include "platform/trace.h"

namespace game {

void TimeHold::Take(pc::World& world) {
  if (held_) return;
  held_ = true;
  if (holders_++ == 0) {
    world.SetGameTimePaused(true);
    pc::TraceEvent("pause", [] { return pc::TraceFields{{"on", true}}; });
  }
}

void TimeHold::Release(pc::World& world) {
  if (!held_) return;
  held_ = false;
  if (--holders_ == 0) {
    world.SetGameTimePaused(false);
    pc::TraceEvent("pause", [] { return pc::TraceFields{{"on", false}}; });
  }
}

}  // namespace game
