#pragma once
// The settings of the deep-link and update services.

#include "platform/core/context.hpp"

namespace brindell {

// "deep-link": the scheme of sign-in links; "updater": where updates are
// found, which key signs them and how the installer runs.
[[nodiscard]] trellis::PluginSettings build_plugin_settings();

}  // namespace brindell
