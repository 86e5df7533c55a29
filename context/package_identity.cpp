#include "context/package_identity.hpp"

#include <stdexcept>

namespace brindell {

trellis::PackageIdentity make_package_identity() {
  auto version = trellis::parse_version(std::string(kVersionText));
  if (!version) throw std::runtime_error("the built-in version does not parse: " + version.error().message);
  return trellis::PackageIdentity{
      .name = std::string(kProductName),
      .version = std::move(*version),
      .authors = "",
      .description = "Brindell desktop: your room floating on the desktop (Q9)",
      .package_name = "brindell-desktop",
  };
}

}  // namespace brindell
