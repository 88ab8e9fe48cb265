/*
 * Runs a spectator's reactions around the hit_ flag: OnTriggerEnter sets it, ResetCrowd clears it,
 * and PlayLoop checks it before cheering. SetAnimation switches the animator on for each new
 * state, and the clips' events then drive the shaking, the coin and the switching off.
 */
#include "game/presentation/crowd.h"

#include "game/presentation/audio_manager.h"
#include "game/presentation/haptic_manager.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

void Crowd::Awake() {
  if (pc::Animator* a = GetComponent<pc::Animator>()) animator_ = a->RefAs<pc::Animator>();
}

void Crowd::SetAnimation(int value) {
  if (pc::Animator* a = animator_.Get()) {
    // The fall and wake-up clips end by disabling the animator, so it has to be enabled again for
    // the new value to show.
    a->SetEnabled(true);
    a->SetInteger("animation", value);
  }
}

void Crowd::ResetCrowd() {
  hit_ = false;
  SetAnimation(kIdle);
}

void Crowd::Cheer() {
  if (animator_.Get()) StartCoroutine(PlayLoop(1));
}

pc::Routine Crowd::PlayLoop(int count) {
  for (int i = 0; i < count; ++i) {
    // A hit spectator skips the round without waiting, so the remaining rounds run out at once
    // too.
    if (hit_) continue;
    co_await pc::WaitForSeconds(services().random->Range(0.3f, 1.0f));
    // It may have been knocked over while it waited.
    if (hit_) continue;
    // The bound passed is 6, one past the last cheer, so that 5 can come up.
    SetAnimation(services().random->RangeInt(kFirstCheer, kLastCheer + 1));
  }
}

void Crowd::OnTriggerEnter(pc::Collider&) {
  if (hit_) return;
  // Set before the effects, so further colliders of the same fighter cause no second fall until
  // ResetCrowd.
  hit_ = true;
  SetAnimation(kFall);
  HapticManager::HaptickHeavy();
  auto* source = GetComponent<pc::AudioSource>();
  // An added source stays on the object, so later falls find it instead of adding another.
  if (!source) source = &gameObject().AddComponent<pc::AudioSource>();
  if (deps_.audio) deps_.audio->PlayEffects(AudioManager::ClipName::SLAP_MISS, *source);
  pc::TraceEvent("crowd", [&] { return pc::TraceFields{{"what", "fall"}, {"member", gameObject().Name()}}; });
}

void Crowd::OnAnimationEvent(const pc::AnimationEvent& event) {
  // The strings must match the names in the clips exactly; an event with another name is ignored.
  if (event.function == "OnFallAnimationStart") OnFallAnimationStart();
  else if (event.function == "OnFallAnimationMid") OnFallAnimationMid();
  else if (event.function == "OnFallAnimationComplete") OnFallAnimationComplete();
  else if (event.function == "OnWakeUpAnimComplete") OnWakeUpAnimComplete();
}

void Crowd::OnFallAnimationStart() {
  if (deps_.continuousHaptic) deps_.continuousHaptic(1);
}

void Crowd::OnFallAnimationMid() {
  HapticManager::HaptickHeavy();
  pc::TraceEvent("crowd", [&] { return pc::TraceFields{{"what", "coin"}, {"member", gameObject().Name()}}; });
  // The coin starts from the spectator's own position at this moment of the fall.
  if (deps_.coinDropped) deps_.coinDropped(transform().Position());
}

void Crowd::OnFallAnimationComplete() {
  // Off until the next SetAnimation, normally the one from ResetCrowd.
  if (pc::Animator* a = animator_.Get()) a->SetEnabled(false);
}

void Crowd::OnWakeUpAnimComplete() {
  if (pc::Animator* a = animator_.Get()) a->SetEnabled(false);
}

}  // namespace game
