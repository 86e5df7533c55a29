/*
 * Converts the saved windows to JSON text and back. Reading goes from read_state_file, which
 * collects the bytes, through parse_state_file to parse_record for each entry, and the first bad
 * entry fails the whole file, so callers never get a partial map. format_state_file writes the
 * very keys that parse_record demands: a member added to one has to be added to the other, and
 * files written before that would then no longer parse.
 */
#include "platform/services/window_state/state_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "platform/lib/json.hpp"
#include "platform/lib/unique_fd.hpp"

namespace trellis {

namespace {

// The file is a few hundred bytes a window; anything far larger is not ours.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

// T is deduced from the member that `out` refers to, so "width" is read as an unsigned and "x" as
// a signed 32-bit integer. `out` is written only on success; a missing key and an unusable value
// both give false.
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

// The tables pair each key with a pointer into `record`, and the loops fill the members through
// them. The defaults of WindowRecord never fill a gap: an entry without "visible" is an error, not
// a visible window. Keys that are not in the tables are ignored.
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

// The failure of the last system call on the file.
std::unexpected<Error> cannot_read(const std::filesystem::path& path) {
  // Copied first, because building the path's string may allocate and change errno before strerror
  // reads it.
  const int error = errno;
  return fail(fmt::format("cannot read {}: {}", path.string(), std::strerror(error)));
}

}  // namespace

// An empty object is valid and gives an empty map.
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
  // Members keep the order in which they are inserted, so the order of the assignments below is
  // the order in the file.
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
  // Opened without blocking and only then looked at, so that a FIFO or a
  // device at the file's place can neither hold up start-up nor change between
  // the look and the open.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) {
    // ENOTDIR means that a parent in the path is not a directory, so there can be no file there
    // either. Both cases count as nothing saved yet rather than as a failure.
    if (errno == ENOENT || errno == ENOTDIR) return SavedWindows{};
    return cannot_read(path);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return cannot_read(path);
  // Opening a directory for reading succeeds, so it is turned away here, as are FIFOs and devices.
  if (!S_ISREG(info.st_mode)) return fail(fmt::format("{} is not a regular file", path.string()));

  std::string text;
  char buffer[8192];
  while (true) {
    // A read may return fewer bytes than the buffer holds; only 0 marks the end of the file.
    const auto got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return cannot_read(path);
    }
    if (got == 0) break;
    // Counts the bytes really read, not the size fstat gave, so a file that grows meanwhile is
    // still bounded. Checked before appending: exactly 4194304 bytes pass, and one more fails.
    if (text.size() + static_cast<std::size_t>(got) > kMaxFileSize) {
      return fail(fmt::format("{} is too large", path.string()));
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  auto windows = parse_state_file(text);
  if (!windows) {
    // The parser sees only text, so the path is added to its message here.
    return fail(fmt::format("{} is malformed: {}", path.string(), windows.error().message));
  }
  return windows;
}

}  // namespace trellis
