#include "platform/ipc/groups/path/base_directory.hpp"

#include <array>
#include <fstream>

#include <fmt/format.h>

#include "platform/ipc/groups/path/linux_path.hpp"
#include "platform/lib/utf8.hpp"

namespace trellis {

namespace {

// The directories' names as pages know them, in the order of their numbers.
constexpr std::array<std::string_view, 23> kNames{
    "Audio",       "Cache",      "Config",   "Data",         "LocalData", "Document",
    "Download",    "Picture",    "Public",   "Video",        "Resource",  "Temp",
    "AppConfig",   "AppData",    "AppLocalData", "AppCache", "AppLog",    "Desktop",
    "Executable",  "Font",       "Home",     "Runtime",      "Template"};

std::string_view name_of(BaseDirectory directory) {
  return kNames[static_cast<std::size_t>(directory) - 1];
}

Result<std::filesystem::path> absolute_variable(const EnvironmentLookup& environment,
                                                std::string_view variable) {
  if (auto value = environment(variable); value && std::filesystem::path(*value).is_absolute()) {
    return std::filesystem::path(*value);
  }
  return fail(fmt::format("${} names no absolute directory", variable));
}

// The quoted value of a user-dirs.dirs line, its backslash escapes undone;
// none when the line is not `key="..."`.
std::optional<std::string> quoted_value(std::string_view line, std::string_view key) {
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (!line.starts_with(key) || line.substr(key.size()).substr(0, 2) != "=\"") return std::nullopt;
  line.remove_prefix(key.size() + 2);
  std::string value;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') return value;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value.push_back(line[i]);
  }
  return std::nullopt;
}

// A directory of the user's own from $XDG_CONFIG_HOME/user-dirs.dirs, whose
// lines set `key` to "$HOME/..." or to an absolute path, the last one
// holding; none when the file sets none.
Result<std::optional<std::filesystem::path>> user_dir(const EnvironmentLookup& environment,
                                                      std::string_view key) {
  const auto config = linux_xdg_dir(environment, "XDG_CONFIG_HOME", ".config");
  if (!config) return std::unexpected(config.error());
  std::ifstream file(*config / "user-dirs.dirs");
  std::optional<std::string> found;
  for (std::string line; std::getline(file, line);) {
    auto value = quoted_value(line, key);
    if (!value) continue;
    if (*value == "$HOME" || value->starts_with("$HOME/")) {
      const auto home = absolute_variable(environment, "HOME");
      if (!home) return std::unexpected(home.error());
      found = home->native() + value->substr(5);
    } else if (is_absolute_path(*value)) {
      found = std::move(*value);
    }
  }
  if (!found) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(std::move(*found));
}

Result<std::filesystem::path> required_user_dir(const EnvironmentLookup& environment, std::string_view key,
                                                BaseDirectory directory) {
  auto dir = user_dir(environment, key);
  if (!dir) return std::unexpected(dir.error());
  if (!*dir) {
    return fail(fmt::format("the {} directory is not set up ({} in user-dirs.dirs)", name_of(directory), key));
  }
  return std::move(**dir);
}

Result<std::filesystem::path> program_dir(const DirectorySources& sources) {
  auto program = sources.program();
  if (!program) return program;
  return program->parent_path();
}

Result<std::filesystem::path> find(BaseDirectory directory, const DirectorySources& sources) {
  const auto& environment = sources.environment;
  switch (directory) {
    case BaseDirectory::audio:
      return required_user_dir(environment, "XDG_MUSIC_DIR", directory);
    case BaseDirectory::cache:
      return linux_xdg_dir(environment, "XDG_CACHE_HOME", ".cache");
    case BaseDirectory::config:
      return linux_xdg_dir(environment, "XDG_CONFIG_HOME", ".config");
    case BaseDirectory::data:
    case BaseDirectory::local_data:
      return linux_data_home(environment);
    case BaseDirectory::document:
      return required_user_dir(environment, "XDG_DOCUMENTS_DIR", directory);
    case BaseDirectory::download:
      return required_user_dir(environment, "XDG_DOWNLOAD_DIR", directory);
    case BaseDirectory::picture:
      return required_user_dir(environment, "XDG_PICTURES_DIR", directory);
    case BaseDirectory::public_share:
      return required_user_dir(environment, "XDG_PUBLICSHARE_DIR", directory);
    case BaseDirectory::video:
      return required_user_dir(environment, "XDG_VIDEOS_DIR", directory);
    case BaseDirectory::resource:
      // The program carries no resource files of its own: they would lie beside it.
      return program_dir(sources);
    case BaseDirectory::temp:
      if (auto tmp = absolute_variable(environment, "TMPDIR")) return tmp;
      return std::filesystem::path("/tmp");
    case BaseDirectory::app_config:
      return linux_config_dir(environment, sources.identifier);
    case BaseDirectory::app_data:
    case BaseDirectory::app_local_data:
      return linux_app_data_dir(environment, sources.identifier);
    case BaseDirectory::app_cache:
      return linux_cache_dir(environment, sources.identifier);
    case BaseDirectory::app_log:
      return linux_log_dir(environment, sources.identifier);
    case BaseDirectory::desktop: {
      // The one user directory with a fallback of its own.
      auto dir = user_dir(environment, "XDG_DESKTOP_DIR");
      if (!dir) return std::unexpected(dir.error());
      if (*dir) return std::move(**dir);
      auto home = absolute_variable(environment, "HOME");
      if (!home) return home;
      return *home / "Desktop";
    }
    case BaseDirectory::executable:
      return linux_xdg_dir(environment, "XDG_BIN_HOME", ".local/bin");
    case BaseDirectory::font: {
      auto data = linux_data_home(environment);
      if (!data) return data;
      return *data / "fonts";
    }
    case BaseDirectory::home:
      return absolute_variable(environment, "HOME");
    case BaseDirectory::runtime:
      return absolute_variable(environment, "XDG_RUNTIME_DIR");
    case BaseDirectory::template_files:
      return required_user_dir(environment, "XDG_TEMPLATES_DIR", directory);
  }
  return fail("unknown directory");
}

Result<std::string> utf8_text(const std::filesystem::path& path, std::string_view what) {
  if (!is_valid_utf8(path.native())) return fail(fmt::format("the path of {} is not valid UTF-8", what));
  return path.native();
}

}  // namespace

std::optional<BaseDirectory> base_directory_numbered(std::uint64_t number) {
  if (number < 1 || number > kNames.size()) return std::nullopt;
  return static_cast<BaseDirectory>(number);
}

Result<std::string> resolve_base_directory(BaseDirectory directory, std::optional<std::string_view> path,
                                           const DirectorySources& sources) {
  auto found = find(directory, sources);
  if (!found) return std::unexpected(found.error());
  if (path) {
    const std::string inside = normalize_path(*path);
    if (is_absolute_path(*path) || inside == ".." || inside.starts_with("../")) {
      return fail(fmt::format("the path \"{}\" leads out of the {} directory", *path, name_of(directory)));
    }
    if (inside != "." && inside != "./") *found /= inside;
  }
  return utf8_text(*found, fmt::format("the {} directory", name_of(directory)));
}

Result<std::string> resolve_external_program(std::string_view name, const DirectorySources& sources) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return fail(fmt::format("\"{}\" is not a program's file name", name));
  }
  auto dir = program_dir(sources);
  if (!dir) return std::unexpected(dir.error());
  return utf8_text(*dir / name, "the program beside this one");
}

}  // namespace trellis
