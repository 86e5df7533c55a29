#pragma once
// The listener of the new-link event.

#include <string_view>

#include "platform/core/application.hpp"

namespace brindell {

// Receives the new-link event's payload. Links are not taken in yet, so every
// payload is ignored.
void forward_open_url(const trellis::ApplicationHandle& app, std::string_view payload);

}  // namespace brindell
