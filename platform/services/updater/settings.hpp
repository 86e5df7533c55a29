#pragma once
// Reading the update service's entry of the plugin settings.

#include <string>
#include <vector>

#include "platform/lib/json.hpp"

namespace trellis::updater {

struct Settings {
  std::vector<std::string> endpoints;  // Each an https address, as the URL parser writes it.
  std::string pubkey;
  std::string install_mode = "passive";
  std::vector<std::string> installer_args;
  bool allow_downgrades = false;
  bool require_signed_version = false;
};

// The settings in `entry`, or why they cannot be used: a missing or mistyped
// member, no endpoint, an endpoint that is not an https address, an unknown
// install mode. The "dangerous…" switches must be booleans when present; they
// relax nothing, so they are not kept.
[[nodiscard]] Result<Settings> read_settings(const Json& entry);

}  // namespace trellis::updater
