#pragma once
// Builds the round end screen (its gift panel, win-streak track and boxes,
// and the round coins popup inside it) and the popups over the screens: the
// championship summary, the continue offer and the idle earnings.
#include <memory>

#include "game/ui/ui_builder_kit.h"
#include "platform/rendering.h"

namespace game {

class LevelComplatePanel;
class UIManager;

/// The round end screen's widgets under `root` (the screen's object, which
/// has its canvas group already). `preview` is the preview camera's texture
/// (may be null): the gift panel and the streak's character box show it.
LevelComplatePanel& BuildRoundEnd(ui_kit::Builder& b, UIManager& ui, pc::Transform* root,
                                  std::shared_ptr<pc::RenderTexture> preview);
/// The summary and continue popups, screen-sized layers under `canvas` (over the screens).
void BuildResultPopups(ui_kit::Builder& b, UIManager& ui, pc::Transform* canvas);
/// The idle-earnings popup, a screen-sized layer under `canvas`.
void BuildOfflineCoinsPopup(ui_kit::Builder& b, UIManager& ui, pc::Transform* canvas);

}  // namespace game
