#include "links/open_url.hpp"

namespace brindell {

// The payload is read with the sign-in step; until then it is ignored.
void forward_open_url(const trellis::ApplicationHandle&, std::string_view) {}

}  // namespace brindell
