#pragma once
// Where the application keeps its files: the per-user configuration and log
// directories, each followed by the application identifier.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/lib/error.hpp"

namespace trellis {

// The value of an environment variable, or none when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;

// A per-user base directory by the XDG rules: $`variable` when it holds an
// absolute path, otherwise `home_fallback` below an absolute $HOME; an error
// when neither gives one.
[[nodiscard]] Result<std::filesystem::path> linux_xdg_dir(const EnvironmentLookup& environment,
                                                          std::string_view variable,
                                                          std::string_view home_fallback);

// $XDG_CONFIG_HOME (or $HOME/.config when it is unset, empty or relative),
// then the identifier. An error when neither variable gives an absolute
// directory, or when the identifier is not a single plain folder name.
[[nodiscard]] Result<std::filesystem::path> linux_config_dir(const EnvironmentLookup& environment,
                                                             std::string_view identifier);

// $XDG_STATE_HOME (or $HOME/.local/state), then the identifier, then "logs".
[[nodiscard]] Result<std::filesystem::path> linux_log_dir(const EnvironmentLookup& environment,
                                                          std::string_view identifier);

// $XDG_CACHE_HOME (or $HOME/.cache), then the identifier.
[[nodiscard]] Result<std::filesystem::path> linux_cache_dir(const EnvironmentLookup& environment,
                                                            std::string_view identifier);

// $XDG_DATA_HOME (or $HOME/.local/share), then the identifier.
[[nodiscard]] Result<std::filesystem::path> linux_app_data_dir(const EnvironmentLookup& environment,
                                                               std::string_view identifier);

// $XDG_DATA_HOME (or $HOME/.local/share), where the user's own desktop
// entries and data live.
[[nodiscard]] Result<std::filesystem::path> linux_data_home(const EnvironmentLookup& environment);

// The lookup of the process environment.
[[nodiscard]] std::optional<std::string> process_environment(std::string_view name);

// The directories of the running application, from the process environment
// and the identifier of its configuration.
[[nodiscard]] Result<std::filesystem::path> get_config_dir(const ApplicationHandle& app);
[[nodiscard]] Result<std::filesystem::path> get_log_dir(const ApplicationHandle& app);

}  // namespace trellis
