#pragma once
// The game's sound clips, made from code at 44.1 kHz. audio::SynthClip serves
// them cached; MakeNextSynthClip makes them ahead of their first play (the
// desktop does, beside its first frames); RenderClip makes a fresh copy every
// call (tools and tests).
#include <string_view>

#include "platform/audio.h"

namespace pc::synth {

constexpr int kSampleRate = AudioClip::kRate44k;

/// A newly synthesised clip, or nullptr for an unknown name. Takes a few
/// milliseconds for the longer clips.
AudioClipPtr RenderClip(std::string_view name);
/// A Silent clip with the length and channels RenderClip's would have, or
/// nullptr for an unknown name; makes no samples.
AudioClipPtr LengthOnlyClip(std::string_view name);

}  // namespace pc::synth

namespace pc::audio {

/// Makes the first clip of SynthClipNames() not made yet, for SynthClip to
/// serve; false (and nothing made) once every clip is. Safe beside SynthClip
/// on another thread.
bool MakeNextSynthClip();

}  // namespace pc::audio
