#pragma once
// The update service.

#include <memory>

#include "platform/core/application.hpp"

namespace trellis {

[[nodiscard]] std::unique_ptr<Plugin> init_updater();

}  // namespace trellis
