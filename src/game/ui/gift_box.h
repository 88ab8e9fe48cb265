#pragma once
// The win streak's gift boxes: each box knows what it holds and whether it
// has been opened; the box view (GiftUI) shows the small and big coin values
// and brings the three closed boxes in.
#include <array>
#include <cstdint>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_text.h"

namespace game {

class GiftBox : public pc::Component {
 public:
  enum class WinStreakGift : int32_t { SMALL_COINS = 0, BIG_COINS = 1, CHARACTER = 2 };

  /// Where the lid sits on a closed box (in its parent).
  static constexpr pc::Vec2 kCapPosition{-2.5f, 93};

  bool opened() const { return opened_; }
  void SetOpened(bool v) { opened_ = v; }
  WinStreakGift winStreakGift() const { return winStreakGift_; }
  void SetWinStreakGift(WinStreakGift v) { winStreakGift_ = v; }
  int32_t coins() const { return coins_; }
  void SetCoins(int32_t v) { coins_ = v; }
  /// The lid's object (null when the box has none).
  pc::SceneObject* Cap() const;

  /// The lid (its first child) back on and shown, the box closed, opaque and at scale 1.
  void ResetCap();

  pc::Ref<pc::RectTransform> capTrans;

 private:
  bool opened_ = false;
  WinStreakGift winStreakGift_ = WinStreakGift::SMALL_COINS;
  int32_t coins_ = 0;
};

/// The box view's labels and its entrance: the boxes swing in to their places.
class GiftUI : public pc::Component {
 public:
  pc::Ref<pc::Text> smallCoinsTxt;
  pc::Ref<pc::Text> bigCoinsTxt;
  /// The boxes and where each stands in the view.
  std::array<pc::Ref<pc::RectTransform>, 3> boxes;
  std::array<pc::Vec2, 3> homes{};

  void SetSmallCoins(int32_t coins);
  void SetBigCoins(int32_t coins);
  /// With the animator on, the view's entrance plays each time it is shown.
  void EnableAnimator(bool enable) { animatorOn_ = enable; }
  bool AnimatorEnabled() const { return animatorOn_; }
  /// End of the entrance: the animator goes off, the view stays as it is.
  void OnAnimationComplete() { animatorOn_ = false; }

  void OnEnable() override;

 private:
  bool animatorOn_ = true;
};

}  // namespace game
