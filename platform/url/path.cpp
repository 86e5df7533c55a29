/*
 * Tests raw path segments for dots and drive letters, and cuts the last segment off a serialized
 * path, as the parser needs when a double dot closes a segment.
 */
#include "platform/url/path.hpp"

namespace trellis::url {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether s at i holds a dot, written as "." or as "%2e"; advances i past it.
bool take_dot(std::string_view s, std::size_t& i) {
  if (i < s.size() && s[i] == '.') {
    i += 1;
    return true;
  }
  // The length is checked first, so a cut-off "%2" at the end is no dot and nothing past it is
  // read.
  if (i + 3 <= s.size() && s[i] == '%' && s[i + 1] == '2' &&
      (s[i + 2] == 'e' || s[i + 2] == 'E')) {
    i += 3;
    return true;
  }
  return false;
}

}  // namespace

bool is_single_dot_segment(std::string_view segment) {
  std::size_t i = 0;
  return segment.size() <= 3 && take_dot(segment, i) && i == segment.size();
}

bool is_double_dot_segment(std::string_view segment) {
  std::size_t i = 0;
  // Both dots must use up the segment: ".%2E" ends with i at 4 and matches, "..a" stops at 2 of 3
  // and does not.
  return segment.size() <= 6 && take_dot(segment, i) && take_dot(segment, i) &&
         i == segment.size();
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

std::string_view first_segment(std::string_view path) {
  if (path.empty() || path[0] != '/') return {};
  path.remove_prefix(1);
  // Without a second "/" the rest is taken: "/C:" and "/C:/x" both give "C:".
  return path.substr(0, path.find('/'));
}

void shorten(std::string& href, std::size_t path_start, SchemeKind kind) {
  const std::string_view path = std::string_view(href).substr(path_start);
  if (kind == SchemeKind::file && path.size() == 3 &&
      is_normalized_windows_drive_letter(path.substr(1))) {
    return;
  }
  // The slash goes with its segment: "/a/b" becomes "/a", and "/a" becomes empty.
  const std::size_t last = path.rfind('/');
  if (last != std::string_view::npos) href.resize(path_start + last);
}

}  // namespace trellis::url
