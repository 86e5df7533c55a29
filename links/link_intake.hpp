#pragma once
// The single entry point for every incoming link.

#include <string_view>

#include "platform/core/application.hpp"

namespace brindell {

void handle_link(const trellis::ApplicationHandle& app, std::string_view link);

}  // namespace brindell
