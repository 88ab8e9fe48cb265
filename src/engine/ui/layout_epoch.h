#pragma once
// A counter bumped by anything that can change a rect's size or where its
// children sit (anchors, pivot, size delta, a canvas refitting, a rect going
// away). Cached sizes carry the value they were computed at and are
// recomputed when it moved on; the Ui lays out again only when it moved (or
// the tree's shape did).
#include <cstdint>

namespace pc::ui_detail {

inline uint64_t& LayoutEpoch() {
  static uint64_t epoch = 1;
  return epoch;
}
inline void BumpLayoutEpoch() { ++LayoutEpoch(); }

}  // namespace pc::ui_detail
