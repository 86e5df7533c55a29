#pragma once
// The setup routine, run once on the event-loop thread when the loop starts.

#include "platform/core/application.hpp"

namespace brindell {

[[nodiscard]] trellis::Status setup_application(const trellis::ApplicationHandle& app);

}  // namespace brindell
