#pragma once
// What the permission manifests are made of: per manifest its name, the
// commands it covers and its default bundle. The rules follow from these.

#include <cstdint>
#include <span>
#include <string_view>

namespace brindell {

enum class DefaultBundle : std::uint8_t {
  none,            // the manifest has no default bundle at all
  of_allow_rules,  // members are the allow rules of the listed commands
  of_identifiers,  // members are the listed permission identifiers
};

struct ManifestSource {
  std::string_view name;
  std::span<const std::string_view> commands;  // in byte order
  DefaultBundle bundle_form;
  std::span<const std::string_view> bundle;    // in member order
};

// The fourteen manifests, in byte order of their names.
[[nodiscard]] std::span<const ManifestSource> manifest_sources();

}  // namespace brindell
