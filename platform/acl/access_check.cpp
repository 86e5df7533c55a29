#include "platform/acl/access_check.hpp"

#include <optional>
#include <string>
#include <variant>

#include "platform/url/url.hpp"

namespace trellis::acl {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// The page as origin matching sees it; a remote page's components are read
// once, on first use.
class Page {
 public:
  Page(const url::Url& url, PageOrigin origin) : url_(url), origin_(origin) {}

  [[nodiscard]] bool matches(const GrantOrigin& entry) {
    if (std::holds_alternative<LocalPages>(entry.origin)) return origin_ == PageOrigin::local;
    if (origin_ == PageOrigin::local) return false;
    if (!components_) components_ = url_components(url_);
    return std::get<UrlPattern>(entry.origin).matches(*components_);
  }

 private:
  const url::Url& url_;
  PageOrigin origin_;
  std::optional<UrlComponents> components_;
};

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  for (const auto& pattern : patterns) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

Result<std::vector<GrantOrigin>> refuse(std::string_view command) {
  return fail(not_allowed_message(command));
}

}  // namespace

std::string not_allowed_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

Result<std::vector<GrantOrigin>> check_command_access(const AccessTables& tables,
                                                      std::string_view command,
                                                      const url::Url& page_url,
                                                      std::string_view window_label,
                                                      std::string_view webview_label) {
  if (command == kChannelFetchCommand) return std::vector<GrantOrigin>{};
  const PageOrigin origin = classify_page(page_url);
  if (!tables.app_manifest && origin == PageOrigin::local && !command.starts_with(kPluginPrefix)) {
    return std::vector<GrantOrigin>{};
  }

  Page page(page_url, origin);
  if (const auto denied = tables.denied_commands.find(command);
      denied != tables.denied_commands.end()) {
    for (const auto& entry : denied->second) {
      if (page.matches(entry)) return refuse(command);
    }
  }

  const auto allowed = tables.allowed_commands.find(command);
  if (allowed == tables.allowed_commands.end()) return refuse(command);
  std::vector<GrantOrigin> kept;
  for (const auto& entry : allowed->second) {
    if (!page.matches(entry)) continue;
    if (any_matches(entry.webview_labels, webview_label) ||
        any_matches(entry.window_labels, window_label)) {
      kept.push_back(entry);
    }
  }
  if (kept.empty()) return refuse(command);
  return kept;
}

}  // namespace trellis::acl
