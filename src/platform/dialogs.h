#pragma once
// Dialogs: the one-button alert the game shows when something the player
// asked for cannot happen (no video ready), and the store's review prompt.
//
// Rules of use:
// - One Dialogs per run, shared through Services::dialogs. Main thread only.
// - An alert is modal: while it shows, nothing under it takes a tap.
// - At most one alert shows; a second ShowAlert while one is up replaces it
//   (the first one's callbacks are dropped, never run).
// - Every alert is reported to the trace as "alert" {"title", "message"}.
// - Answering runs exactly one callback: onOk for the button, onDismiss when
//   the alert is closed another way (the back key, a script's "dismiss").
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pc {

class World;

class Dialogs {
 public:
  struct Alert {
    std::string title;
    std::string message;
    std::string button = "OK";
    std::function<void()> onOk;       ///< may be empty
    std::function<void()> onDismiss;  ///< may be empty
  };

  virtual ~Dialogs() = default;

  /// Shows `alert` over everything.
  virtual void ShowAlert(Alert alert) = 0;
  /// Whether an alert is up.
  virtual bool IsShowing() const = 0;
  /// Title and message of the alert that is up (empty strings when none).
  virtual std::string Title() const = 0;
  virtual std::string Message() const = 0;
  /// Presses the button ("OK", or the button's own label) or dismisses it
  /// ("dismiss"). Returns false when no alert is up or the answer is neither.
  virtual bool Answer(std::string_view answer) = 0;

  /// Asks the app store to offer the player its review prompt. Where there is
  /// no store (the desktop, the browser, headless) it logs a line and reports
  /// "review" to the trace, nothing more.
  virtual void RequestStoreReview() = 0;
};

/// An alert drawn with the UI toolkit as a system-style box (title, message,
/// one button) on its own top canvas of `world`. Works headless the same.
/// The world must outlive it.
std::unique_ptr<Dialogs> CreateUiDialogs(World& world);

}  // namespace pc
