// The browser build's opener: a new tab (nothing in node, where there is no window).
#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/url/url_report.h"
#include "platform/log.h"
#include "platform/url.h"

namespace pc {

namespace {

class TabUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    if (!CheckUrlToOpen(url)) return false;
    const std::string address(url);
    const bool opened = EM_ASM_INT({
      if (typeof window === 'undefined') return 0;
      return window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer') ? 1 : 0;
    }, address.c_str()) != 0;
    if (!opened) LogWarning("url: the browser did not open " + address);
    else Log("url: opening " + address);
    ReportUrl(url, opened);
    return opened;
  }
};

}  // namespace

std::unique_ptr<UrlOpener> CreateSystemUrlOpener() { return std::make_unique<TabUrlOpener>(); }

}  // namespace pc
