#pragma once
// The access check of page commands against the access tables.

#include <string_view>
#include <vector>

#include "platform/acl/access_tables.hpp"
#include "platform/acl/page_origin.hpp"
#include "platform/lib/error.hpp"

namespace trellis::url {
class Url;
}

namespace trellis::acl {

// The toolkit's channel-data fetch command: a page calls it to collect the
// payload of an answer that was too large for the reply itself, so it carries
// no request of its own and is never checked.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__TRELLIS_IPC__|fetch";

// The refusal of a page command: "Command {command} not allowed by ACL".
[[nodiscard]] std::string not_allowed_message(std::string_view command);

// Checks a command that a page sent. The page URL is the one the webview
// shows; the labels are those of the page's window and webview. On success,
// returns copies of the allowed-table entries that admit the page, in their
// order (none for a command that is exempt from the check); otherwise the
// error "Command {command} not allowed by ACL".
//
// The tables are immutable once built, so the check only reads them.
[[nodiscard]] Result<std::vector<GrantOrigin>> check_command_access(
    const AccessTables& tables, std::string_view command, const url::Url& page_url,
    std::string_view window_label, std::string_view webview_label);

}  // namespace trellis::acl
