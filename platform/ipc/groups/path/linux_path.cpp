#include "platform/ipc/groups/path/linux_path.hpp"

#include <vector>

#include <fmt/format.h>

namespace trellis {

namespace {

// The path's components without empty and "." ones.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    if (!part.empty() && part != ".") out.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace

bool is_absolute_path(std::string_view path) { return path.starts_with('/'); }

std::string normalize_path(std::string_view path) {
  const bool absolute = is_absolute_path(path);
  std::vector<std::string_view> kept;
  for (const auto part : components(path)) {
    if (part != "..") {
      kept.push_back(part);
    } else if (!kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (!absolute) {
      kept.push_back(part);
    }
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out.push_back('/');
    out.append(kept[i]);
  }
  if (out.empty()) out = ".";
  if (path.ends_with('/') && !out.ends_with('/')) out.push_back('/');
  return out;
}

std::string join_paths(std::span<const std::string> paths) {
  std::string joined;
  for (const auto& path : paths) {
    if (path.empty()) continue;
    if (!joined.empty()) joined.push_back('/');
    joined.append(path);
  }
  return normalize_path(joined);
}

std::string resolve_paths(std::span<const std::string> paths, std::string_view working_directory) {
  std::string joined;
  // From the last path back to the one that is absolute.
  for (auto it = paths.rbegin(); it != paths.rend() && !is_absolute_path(joined); ++it) {
    if (it->empty()) continue;
    joined = joined.empty() ? *it : *it + "/" + joined;
  }
  if (!is_absolute_path(joined)) {
    joined = joined.empty() ? std::string(working_directory) : std::string(working_directory) + "/" + joined;
  }
  std::string out = normalize_path(joined);
  if (out.size() > 1 && out.ends_with('/')) out.pop_back();
  return out;
}

Result<std::string> path_dirname(std::string_view path) {
  const auto parts = components(path);
  if (parts.empty()) return fail(fmt::format("the path \"{}\" has no parent directory", path));
  std::string out = is_absolute_path(path) ? "/" : "";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) out.push_back('/');
    out.append(parts[i]);
  }
  if (out.empty()) out = ".";
  return out;
}

Result<std::string> path_basename(std::string_view path, std::optional<std::string_view> extension) {
  const auto parts = components(path);
  if (parts.empty() || parts.back() == "..") {
    return fail(fmt::format("the path \"{}\" has no file name", path));
  }
  std::string_view name = parts.back();
  if (extension && !extension->empty() && name.size() > extension->size() && name.ends_with(*extension)) {
    name.remove_suffix(extension->size());
  }
  return std::string(name);
}

Result<std::string> path_extension(std::string_view path) {
  const auto parts = components(path);
  const auto dot = parts.empty() ? std::string_view::npos : parts.back().rfind('.');
  if (dot == std::string_view::npos || dot == 0 || parts.back() == "..") {
    return fail(fmt::format("the path \"{}\" has no extension", path));
  }
  return std::string(parts.back().substr(dot + 1));
}

}  // namespace trellis
