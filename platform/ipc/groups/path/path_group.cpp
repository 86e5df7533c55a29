#include "platform/ipc/groups/path/path_group.hpp"

#include <array>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/ipc/groups/path/base_directory.hpp"
#include "platform/ipc/groups/path/linux_path.hpp"
#include "platform/lib/utf8.hpp"
#include "platform/services/deep_link/desktop_entry.hpp"

namespace trellis {

namespace {

CommandReply answer(Result<std::string> text) {
  if (!text) return std::unexpected(reject_command(text.error()));
  return Json(std::move(*text));
}

Result<DirectorySources> directory_sources(const CommandInvocation& invocation) {
  auto app = get_command_application_handle(invocation);
  if (!app) return std::unexpected(app.error());
  return DirectorySources{process_environment, get_context(*app).config.identifier,
                          deep_link::running_program_path};
}

CommandReply resolve_directory(const CommandInvocation& invocation) {
  const auto number = read_command_argument<std::uint64_t>(invocation, invocation.name, "directory");
  if (!number) return std::unexpected(number.error());
  const auto directory = base_directory_numbered(*number);
  if (!directory) {
    return std::unexpected(reject_argument_value(invocation.name, "directory", Json(*number),
                                                 "a directory's number from 1 to 23"));
  }
  const auto path = read_command_argument<std::optional<std::string>>(invocation, invocation.name, "path");
  if (!path) return std::unexpected(path.error());
  const auto sources = directory_sources(invocation);
  if (!sources) return std::unexpected(reject_command(sources.error()));
  return answer(resolve_base_directory(*directory, *path, *sources));
}

CommandReply resolve_external_bin(const CommandInvocation& invocation) {
  const auto name = read_command_argument<std::string>(invocation, invocation.name, "name");
  if (!name) return std::unexpected(name.error());
  const auto sources = directory_sources(invocation);
  if (!sources) return std::unexpected(reject_command(sources.error()));
  return answer(resolve_external_program(*name, *sources));
}

// The process's working directory, which the relative paths start from.
Result<std::string> working_directory() {
  std::error_code error;
  const auto cwd = std::filesystem::current_path(error);
  if (error) return fail("the working directory cannot be read: " + error.message());
  if (!is_valid_utf8(cwd.native())) return fail("the path of the working directory is not valid UTF-8");
  return cwd.native();
}

CommandReply resolve(const CommandInvocation& invocation) {
  const auto paths = read_command_argument<std::vector<std::string>>(invocation, invocation.name, "paths");
  if (!paths) return std::unexpected(paths.error());
  const auto cwd = working_directory();
  if (!cwd) return std::unexpected(reject_command(cwd.error()));
  return Json(resolve_paths(*paths, *cwd));
}

CommandReply join(const CommandInvocation& invocation) {
  const auto paths = read_command_argument<std::vector<std::string>>(invocation, invocation.name, "paths");
  if (!paths) return std::unexpected(paths.error());
  return Json(join_paths(*paths));
}

// An operation on the one string argument "path".
template <class T, T (*Operation)(std::string_view)>
CommandReply on_path(const CommandInvocation& invocation) {
  const auto path = read_command_argument<std::string>(invocation, invocation.name, "path");
  if (!path) return std::unexpected(path.error());
  if constexpr (std::is_same_v<T, Result<std::string>>) {
    return answer(Operation(*path));
  } else {
    return Json(Operation(*path));
  }
}

CommandReply basename(const CommandInvocation& invocation) {
  const auto path = read_command_argument<std::string>(invocation, invocation.name, "path");
  if (!path) return std::unexpected(path.error());
  const auto extension = read_command_argument<std::optional<std::string>>(invocation, invocation.name, "ext");
  if (!extension) return std::unexpected(extension.error());
  return answer(path_basename(*path, *extension));
}

constexpr std::array<NamedOperation, 9> kOperations{{
    {"basename", &answer_with<&basename>},
    {"dirname", &answer_with<&on_path<Result<std::string>, &path_dirname>>},
    {"extname", &answer_with<&on_path<Result<std::string>, &path_extension>>},
    {"is_absolute", &answer_with<&on_path<bool, &is_absolute_path>>},
    {"join", &answer_with<&join>},
    {"normalize", &answer_with<&on_path<std::string, &normalize_path>>},
    {"resolve", &answer_with<&resolve>},
    {"resolve_directory", &answer_with<&resolve_directory>},
    {"resolve_external_bin", &answer_with<&resolve_external_bin>},
}};

}  // namespace

std::span<const NamedOperation> path_operations() { return kOperations; }

}  // namespace trellis
