#pragma once
// The permission manifests, formed from their sources.

#include <string>
#include <string_view>

#include "platform/acl/permissions.hpp"

namespace brindell {

// The identifier part that a command gives its rules: "_" becomes "-".
[[nodiscard]] std::string rule_suffix(std::string_view command);

// The fourteen manifests: for every command an allow rule "allow-..." and a
// deny rule "deny-...", and the default bundle where the manifest has one.
[[nodiscard]] trellis::acl::ManifestMap build_manifests();

}  // namespace brindell
