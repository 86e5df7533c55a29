#pragma once
// The update server's side of the contract: the manifest address, the
// manifest document and the rules that read it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lib/error.hpp"
#include "platform/lib/semver.hpp"

namespace trellis::updater {

// `endpoint` with "{{current_version}}", "{{target}}", "{{arch}}" and
// "{{bundle_type}}" replaced, their percent-encoded forms first; the version
// is written in full, with "+" and control characters percent-encoded.
[[nodiscard]] std::string substitute_endpoint(std::string_view endpoint, const Version& current,
                                              std::string_view target, std::string_view arch,
                                              std::string_view bundle_type);

// The keys of "platforms" to try, in order: target, arch and installer kind
// joined by "-", then target and arch; the first alone without a kind.
[[nodiscard]] std::vector<std::string> platform_keys(std::string_view target, std::string_view arch,
                                                     const std::optional<std::string>& kind);

// `text` without its leading "v" characters.
[[nodiscard]] std::string_view without_leading_v(std::string_view text);

// What a manifest offers for this platform.
struct Release {
  Version version;
  std::string version_text;  // As the manifest wrote it.
  std::string url;
  std::string signature;
};

// Reads a manifest: a JSON object with a "version", and either "platforms"
// (the first of `keys` whose entry has both "url" and "signature" is used) or
// "url" and "signature" of its own; "notes" and "pub_date" are texts when present.
[[nodiscard]] Result<Release> read_manifest(std::string_view body, const std::vector<std::string>& keys);

}  // namespace trellis::updater
