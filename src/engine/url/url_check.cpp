// Which addresses the opener takes, and the opener that only reports.
#include <cctype>
#include <memory>
#include <string>

#include "engine/url/url_report.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/url.h"

namespace pc {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

/// A short, printable form of a refused address for the log (never the raw bytes).
std::string Shown(std::string_view url) {
  std::string out;
  for (char c : url.substr(0, 120)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 0x21 && u <= 0x7e) ? c : '?';
  }
  return url.size() > 120 ? out + "..." : out;
}

class NullUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    if (!CheckUrlToOpen(url)) return false;
    Log("url: " + std::string(url) + " (no browser in a headless run)");
    ReportUrl(url, false);
    return false;
  }
};

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  // A host must follow: "https://" alone, or a path straight away, is not a page.
  if (url.size() <= rest || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;  // spaces, control characters, anything not printable ASCII
  }
  return true;
}

bool CheckUrlToOpen(std::string_view url) {
  if (IsOpenableUrl(url)) return true;
  LogWarning("url: refused to open \"" + Shown(url) + "\" (only http and https addresses open)");
  TraceEvent("url", [&] { return TraceFields{{"url", Shown(url)}, {"opened", false}, {"refused", true}}; });
  return false;
}

void ReportUrl(std::string_view url, bool opened) {
  TraceEvent("url", [&] { return TraceFields{{"url", std::string(url)}, {"opened", opened}}; });
}

std::unique_ptr<UrlOpener> CreateNullUrlOpener() { return std::make_unique<NullUrlOpener>(); }

}  // namespace pc
