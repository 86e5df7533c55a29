#include "links/second_instance.hpp"

namespace brindell {

// Links from later launches are handled with the sign-in step.
void on_second_instance(const trellis::ApplicationHandle&, std::vector<std::string>, std::string) {}

}  // namespace brindell
