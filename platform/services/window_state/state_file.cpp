#include "platform/services/window_state/state_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/lib/json.hpp"

namespace trellis {

namespace {

// The file is a few hundred bytes a window; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileSize = 4 * 1024 * 1024;

template <class T>
bool read_integer(const Json& entry, const char* key, T& out) {
  const auto found = entry.find(key);
  if (found == entry.end()) return false;
  const auto value = json_integer_as<T>(*found);
  if (!value) return false;
  out = *value;
  return true;
}

bool read_boolean(const Json& entry, const char* key, bool& out) {
  const auto found = entry.find(key);
  if (found == entry.end() || !found->is_boolean()) return false;
  out = found->get<bool>();
  return true;
}

Result<WindowRecord> parse_record(const std::string& label, const Json& entry) {
  if (!entry.is_object()) return fail(fmt::format("the entry \"{}\" is not an object", label));
  WindowRecord record;
  const std::pair<const char*, std::uint32_t*> sizes[] = {{"width", &record.width},
                                                          {"height", &record.height}};
  const std::pair<const char*, std::int32_t*> positions[] = {
      {"x", &record.x}, {"y", &record.y}, {"prev_x", &record.prev_x}, {"prev_y", &record.prev_y}};
  const std::pair<const char*, bool*> flags[] = {{"maximized", &record.maximized},
                                                 {"visible", &record.visible},
                                                 {"decorated", &record.decorated},
                                                 {"fullscreen", &record.fullscreen}};
  for (const auto& [key, field] : sizes) {
    if (!read_integer(entry, key, *field)) {
      return fail(fmt::format("the entry \"{}\" has no valid \"{}\"", label, key));
    }
  }
  for (const auto& [key, field] : positions) {
    if (!read_integer(entry, key, *field)) {
      return fail(fmt::format("the entry \"{}\" has no valid \"{}\"", label, key));
    }
  }
  for (const auto& [key, field] : flags) {
    if (!read_boolean(entry, key, *field)) {
      return fail(fmt::format("the entry \"{}\" has no valid \"{}\"", label, key));
    }
  }
  return record;
}

}  // namespace

Result<SavedWindows> parse_state_file(std::string_view text) {
  auto document = parse_json(text);
  if (!document) return std::unexpected(document.error());
  if (!document->is_object()) return fail("the file does not hold a JSON object");
  SavedWindows windows;
  for (const auto& [label, entry] : document->items()) {
    auto record = parse_record(label, entry);
    if (!record) return std::unexpected(record.error());
    windows.emplace(label, *record);
  }
  return windows;
}

std::string format_state_file(const SavedWindows& windows) {
  OrderedJson document = OrderedJson::object();
  for (const auto& [label, record] : windows) {
    OrderedJson entry = OrderedJson::object();
    entry["width"] = record.width;
    entry["height"] = record.height;
    entry["x"] = record.x;
    entry["y"] = record.y;
    entry["prev_x"] = record.prev_x;
    entry["prev_y"] = record.prev_y;
    entry["maximized"] = record.maximized;
    entry["visible"] = record.visible;
    entry["decorated"] = record.decorated;
    entry["fullscreen"] = record.fullscreen;
    document[label] = std::move(entry);
  }
  return to_pretty_json(document, 2);
}

Result<SavedWindows> read_state_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return SavedWindows{};
  if (error) return fail(fmt::format("cannot read {}: {}", path.string(), error.message()));
  if (status.type() != std::filesystem::file_type::regular) {
    return fail(fmt::format("{} is not a regular file", path.string()));
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error) return fail(fmt::format("cannot read {}: {}", path.string(), error.message()));
  if (size > kMaxFileSize) return fail(fmt::format("{} is too large", path.string()));

  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(fmt::format("cannot open {}", path.string()));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(fmt::format("cannot read {}", path.string()));
  auto windows = parse_state_file(text);
  if (!windows) {
    return fail(fmt::format("{} is malformed: {}", path.string(), windows.error().message));
  }
  return windows;
}

}  // namespace trellis
