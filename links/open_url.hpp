#pragma once
// The listener of the new-link event.

#include <string_view>

#include "platform/core/application.hpp"

namespace brindell {

// Hands the first URL of the event's payload (a JSON array of URL texts) to
// handle_link; a payload that is no such list is ignored.
void forward_open_url(const trellis::ApplicationHandle& app, std::string_view payload);

}  // namespace brindell
