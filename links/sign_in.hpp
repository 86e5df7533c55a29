#pragma once
// The widget sign-in task: from a link's token to the web application's
// magic-link sign-in page in the widget.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"

namespace brindell {

// The sign-in token of `link`: after trimming white space and then quotation
// marks at both ends, "brindell://", any "/", a path beginning with "auth", a
// query whose first "th=" part holds 1 to 199 letters, digits, "-" or "_"
// (trailing "/" removed first, then cut at "#"). Nothing is decoded.
[[nodiscard]] std::optional<std::string> extract_sign_in_token(std::string_view link);

// The link line: the link before its first "?", at most 24 characters of it,
// the ellipsis, its length in bytes and whether it carries a token. It never
// holds any part of the query, so never any character of a token.
[[nodiscard]] std::string link_line(std::string_view link, bool has_token);

// The script that takes the widget's page to the sign-in address for `token`.
[[nodiscard]] std::string sign_in_script(std::string_view token);

// The task body, on the event-loop thread: logs the link line, points the
// widget at the sign-in page when there is a token, logs the outcome and
// shows the widget; without a widget window it logs that and does nothing more.
void open_widget_sign_in(trellis::ApplicationHandle app, std::string link);

}  // namespace brindell
