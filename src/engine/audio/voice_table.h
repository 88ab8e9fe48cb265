#pragma once
// Bookkeeping of the voices a device is playing, shared by the SDL and the
// silent device so both retire, steal and re-volume voices the same way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace pc {

/// 0..1; NaN reads as 0 so a bad volume can only ever mean silence.
inline float ClampVolume(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }

struct Voice {
  uint64_t serial = 0;      ///< start order; the smallest is the oldest
  uint64_t sourceId = 0;
  AudioClipPtr clip;        ///< kept alive while the voice plays
  float volumeScale = 1;    ///< the play's own factor
  float volume = 1;         ///< effective volume now (source volume x scale)
  double remaining = 0;     ///< seconds left (silent device)
  int channel = -1;         ///< mixer channel (SDL device)
};

class VoiceTable {
 public:
  Voice& Add(Voice v) {
    v.serial = ++serial_;
    voices_.push_back(std::move(v));
    return voices_.back();
  }
  bool Full() const { return static_cast<int>(voices_.size()) >= AudioDevice::kMaxVoices; }
  /// The voice that started first, or nullptr when none plays.
  const Voice* Oldest() const {
    auto it = std::min_element(voices_.begin(), voices_.end(),
                               [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
    return it == voices_.end() ? nullptr : &*it;
  }
  /// Removes every voice for which `pred` holds, calling `onRemove` first.
  template <class Pred, class OnRemove>
  void RemoveIf(Pred pred, OnRemove onRemove) {
    std::erase_if(voices_, [&](Voice& v) {
      if (!pred(v)) return false;
      onRemove(v);
      return true;
    });
  }
  /// Applies a new source volume to that source's voices; `onChange` sees each.
  template <class OnChange>
  void SetSourceVolume(uint64_t sourceId, float volume, OnChange onChange) {
    for (auto& v : voices_)
      if (v.sourceId == sourceId) {
        v.volume = ClampVolume(volume) * v.volumeScale;
        onChange(v);
      }
  }
  int Count(uint64_t sourceId) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return v.sourceId == sourceId; }));
  }
  int Count() const { return static_cast<int>(voices_.size()); }
  std::vector<Voice>& All() { return voices_; }
  const std::vector<Voice>& All() const { return voices_; }

 private:
  std::vector<Voice> voices_;
  uint64_t serial_ = 0;
};

}  // namespace pc
