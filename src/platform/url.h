#pragma once
// Opening a web page in the player's browser (the settings popup's social
// pages, links in the consent texts).
//
// Rules of use:
// - One UrlOpener per run, shared through Services::url. Main thread only.
// - Only web addresses open: "http://" or "https://" (any case) followed by a
//   host, with no spaces, control characters or other bytes outside printable
//   ASCII. Anything else (file:, javascript:, a leading "-", an embedded
//   newline, an empty text) is refused and logged, and nothing runs.
// - The address is handed over as one argument, never through a shell.
// - The game pauses itself before it asks (the popups that hold links stop
//   game time while they are up); the opener only opens.
// - Every request is reported to the trace as "url" {"url", "opened"}.
#include <memory>
#include <string>
#include <string_view>

namespace pc {

/// Whether `url` is a web address the opener accepts (see the rules above).
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Opens `url` in the browser. False when it was refused or the browser
  /// could not be started (both logged as a warning); the game goes on either way.
  virtual bool Open(std::string_view url) = 0;
};

/// The desktop's opener: runs `xdg-open URL` as a child process (fork and
/// exec, no shell) and does not wait for the browser. In the browser build:
/// a new tab.
std::unique_ptr<UrlOpener> CreateSystemUrlOpener();
/// Headless: checks and reports the request, opens nothing.
std::unique_ptr<UrlOpener> CreateNullUrlOpener();

}  // namespace pc
