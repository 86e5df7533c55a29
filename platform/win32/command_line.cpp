#include "platform/win32/command_line.hpp"

namespace trellis::win32 {

namespace {

void append_argument(std::string& line, std::string_view arg) {
  const bool enclose = arg.empty() || arg.find_first_of(" \t") != std::string_view::npos;
  if (enclose) line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes escape each other only in front of a quote.
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // Before the closing quote the trailing backslashes must be doubled, or the
  // last one would escape it.
  line.append(enclose ? backslashes * 2 : backslashes, '\\');
  if (enclose) line += '"';
}

}  // namespace

std::optional<std::string> windows_command_line(std::string_view program,
                                                std::span<const std::string> args) {
  if (program.find_first_of(std::string_view("\0\"", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string line;
  line += '"';
  line += program;
  line += '"';
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) return std::nullopt;
    line += ' ';
    append_argument(line, arg);
  }
  return line;
}

}  // namespace trellis::win32
