#include "platform/core/paths.hpp"

#include <cstdlib>

namespace trellis {

// Relative values are ignored, as the XDG rules ask, so that the files never
// depend on the working directory.
Result<std::filesystem::path> linux_xdg_dir(const EnvironmentLookup& environment,
                                            std::string_view variable, std::string_view home_fallback) {
  if (auto value = environment(variable); value && !value->empty()) {
    std::filesystem::path path(*value);
    if (path.is_absolute()) return path;
  }
  if (auto home = environment("HOME"); home && !home->empty()) {
    std::filesystem::path path(*home);
    if (path.is_absolute()) return path / home_fallback;
  }
  return fail("neither $" + std::string(variable) + " nor $HOME names an absolute directory");
}

namespace {

// The identifier becomes one folder name; anything that would lead elsewhere
// (a separator, "." or "..") is refused rather than followed.
Status check_identifier(std::string_view identifier) {
  if (identifier.empty() || identifier == "." || identifier == ".." ||
      identifier.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return fail("the application identifier \"" + std::string(identifier) +
                "\" is not a valid folder name");
  }
  return {};
}

Result<std::filesystem::path> app_dir(const EnvironmentLookup& environment, std::string_view variable,
                                      std::string_view fallback, std::string_view identifier) {
  if (auto checked = check_identifier(identifier); !checked) return std::unexpected(checked.error());
  auto base = linux_xdg_dir(environment, variable, fallback);
  if (!base) return base;
  return *base / identifier;
}

}  // namespace

Result<std::filesystem::path> linux_config_dir(const EnvironmentLookup& environment,
                                               std::string_view identifier) {
  return app_dir(environment, "XDG_CONFIG_HOME", ".config", identifier);
}

Result<std::filesystem::path> linux_log_dir(const EnvironmentLookup& environment,
                                            std::string_view identifier) {
  auto dir = app_dir(environment, "XDG_STATE_HOME", ".local/state", identifier);
  if (!dir) return dir;
  return *dir / "logs";
}

Result<std::filesystem::path> linux_cache_dir(const EnvironmentLookup& environment,
                                              std::string_view identifier) {
  return app_dir(environment, "XDG_CACHE_HOME", ".cache", identifier);
}

Result<std::filesystem::path> linux_app_data_dir(const EnvironmentLookup& environment,
                                                 std::string_view identifier) {
  return app_dir(environment, "XDG_DATA_HOME", ".local/share", identifier);
}

Result<std::filesystem::path> linux_data_home(const EnvironmentLookup& environment) {
  return linux_xdg_dir(environment, "XDG_DATA_HOME", ".local/share");
}

std::optional<std::string> process_environment(std::string_view name) {
  // getenv needs a terminated name; the variables asked for are few and short.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The Windows forms of these directories (the roaming and local application
// data folders) are spelled out by win32::windows_config_dir and
// win32::windows_log_dir; this build carries out their Linux counterparts.
Result<std::filesystem::path> get_config_dir(const ApplicationHandle& app) {
  return linux_config_dir(process_environment, get_context(app).config.identifier);
}

Result<std::filesystem::path> get_log_dir(const ApplicationHandle& app) {
  return linux_log_dir(process_environment, get_context(app).config.identifier);
}

}  // namespace trellis
