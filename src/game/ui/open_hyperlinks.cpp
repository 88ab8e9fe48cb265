/*
 * Opens web addresses through the platform's opener, either by a direct call or from a click on a
 * label, where the link's id is the address.
 */
#include "game/ui/open_hyperlinks.h"

#include "platform/log.h"
#include "platform/services.h"
#include "platform/url.h"

namespace game {

bool OpenUrl(pc::Services& services, const std::string& url) {
  pc::UrlOpener* opener = services.url;
  if (!opener) {
    pc::LogWarning("url: no way to open " + url + " here");
    return false;
  }
  return opener->Open(url);
}

void OpenHyperlinks::OnPointerClick(const pc::PointerEvent& event) {
  pc::Text* text = label_.Get();
  if (!text) return;
  std::string links;
  for (const pc::Text::LinkInfo& link : text->Links()) links += (links.empty() ? "" : ", ") + link.id;
  pc::Log("links: " + (links.empty() ? std::string("none") : links));
  const std::string id = text->FindLinkAt(event.position);
  // An empty id means the click hit no link.
  if (!id.empty()) OpenUrl(services(), id);
}

}  // namespace game
