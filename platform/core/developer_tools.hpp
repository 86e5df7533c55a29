#pragma once
// Whether this build lets pages open their web views' developer tools: debug
// builds do, as whoever debugs a page expects; every other build refuses.

namespace trellis {

[[nodiscard]] constexpr bool developer_tools_enabled() { return TRELLIS_DEVELOPER_TOOLS != 0; }

}  // namespace trellis
