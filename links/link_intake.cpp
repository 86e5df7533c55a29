#include "links/link_intake.hpp"

namespace brindell {

// Links are logged and signed in with the sign-in step; until then they are dropped.
void handle_link(const trellis::ApplicationHandle&, std::string_view) {}

}  // namespace brindell
