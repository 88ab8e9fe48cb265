#pragma once
// Shared by the openers: the check with its log line, and the trace report.
#include <string_view>

namespace pc {

/// IsOpenableUrl, with a warning and a "url" trace event {"opened": false,
/// "refused": true} when the address is refused.
bool CheckUrlToOpen(std::string_view url);
/// The "url" trace event of an accepted address.
void ReportUrl(std::string_view url, bool opened);

}  // namespace pc
