#pragma once
// The well-known directories that pages name by number, found by the XDG rules
// on Linux.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/paths.hpp"
#include "platform/lib/error.hpp"

namespace trellis {

// The numbers are the pages' own (platform/page/operations.md, "path").
enum class BaseDirectory : std::uint8_t {
  audio = 1,
  cache,
  config,
  data,
  local_data,
  document,
  download,
  picture,
  public_share,
  video,
  resource,
  temp,
  app_config,
  app_data,
  app_local_data,
  app_cache,
  app_log,
  desktop,
  executable,
  font,
  home,
  runtime,
  template_files,
};

// The directory that `number` names, if any.
[[nodiscard]] std::optional<BaseDirectory> base_directory_numbered(std::uint64_t number);

// Where the directories are found.
struct DirectorySources {
  EnvironmentLookup environment;
  std::string identifier;  // The application's, which names its own directories.
  // The running program's own path.
  std::function<Result<std::filesystem::path>()> program;
};

// The directory, joined with `path` when one is given: a relative path that
// stays inside it, normalized, with its trailing "/" kept. An error when the
// directory cannot be found, when `path` is absolute or leads out of it, and
// when the result is not valid UTF-8, which a page could only receive altered.
[[nodiscard]] Result<std::string> resolve_base_directory(BaseDirectory directory,
                                                         std::optional<std::string_view> path,
                                                         const DirectorySources& sources);

// The program `name` beside the running program: an error for a name that is
// not a plain file name, and for a path that is not valid UTF-8.
[[nodiscard]] Result<std::string> resolve_external_program(std::string_view name,
                                                           const DirectorySources& sources);

}  // namespace trellis
