/*
 * Builds the text of a desktop entry, stores it in the data home's applications directory and
 * makes it the default handler of a URL scheme through xdg-mime. The registration settles the file
 * name, program path, text and data home first, and a failure in one of them returns before a
 * directory is created or a file written. The entry is in place before xdg-mime runs, since that
 * tool is given only the file's name. No state is kept between calls; errors travel up as results.
 */
#include "platform/services/deep_link/desktop_entry.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/paths.hpp"
#include "platform/core/process_launch.hpp"
#include "platform/lib/utf8.hpp"
#include "platform/services/deep_link/deep_link.hpp"
#include "platform/services/window_state/atomic_file.hpp"

namespace trellis::deep_link {

namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

bool holds_control(std::string_view text) {
  return std::ranges::any_of(text, [](char c) {
    // Compared as unsigned: where char is signed, the bytes of a multi-byte UTF-8 character are
    // negative and would count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// A value of the string or locale-string type, with its backslashes escaped.
Result<std::string> entry_string(std::string_view text, std::string_view what) {
  // A line break inside a value would end its line and let the rest be read as another key, so
  // control characters are refused, not escaped.
  if (holds_control(text) || !is_valid_utf8(text)) {
    return fail(fmt::format("the {} holds a control character or is not valid UTF-8", what));
  }
  std::string out;
  for (const char c : text) {
    if (c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string without_deleted_suffix(std::string link) {
  // Only a suffix at the very end goes: "/opt/app (deleted)" becomes "/opt/app".
  if (link.ends_with(kDeletedSuffix)) link.resize(link.size() - kDeletedSuffix.size());
  return link;
}

Result<std::filesystem::path> running_program_path() {
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length < 0) return fail(fmt::format("cannot read /proc/self/exe: {}", std::strerror(errno)));
  // readlink cuts a longer target without an error, so a result that fills the buffer may be
  // incomplete. The longest path accepted is 4095 bytes.
  if (static_cast<std::size_t>(length) >= buffer.size()) return fail("the program's path is too long");
  // readlink writes no terminating NUL. Without this cut the string would end in zero padding and
  // the suffix would not be found.
  buffer.resize(static_cast<std::size_t>(length));
  return std::filesystem::path(without_deleted_suffix(std::move(buffer)));
}

Result<std::string> desktop_entry_exec(std::string_view program) {
  if (program.empty()) return fail("no program path");
  // The argument quoting: between double quotes, with a backslash before the
  // quote, the grave accent, the dollar sign and the backslash.
  std::string quoted = "\"";
  for (const char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    // A literal percent sign is doubled, since field codes are expanded after
    // the quoting is undone.
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  // The second layer doubles the backslashes that the quoting added: a dollar sign in the path is
  // \$ after the loop and \\$ here, and a single backslash ends up as four.
  auto escaped = entry_string(quoted, "program's path");
  if (!escaped) return escaped;
  // Appended after the loop and outside the quotes, so its percent sign is not doubled and stays a
  // field code.
  return *escaped + " %u";
}

Result<std::string> desktop_entry_file_name(std::string_view identifier) {
  if (identifier.empty() || identifier == "." || identifier == ".." ||
      identifier.find('/') != std::string_view::npos || holds_control(identifier)) {
    return fail(fmt::format("the identifier \"{}\" is no file name", identifier));
  }
  return fmt::format("{}.desktop", identifier);
}

Result<std::string> desktop_entry_text(const UrlSchemeRegistration& registration,
                                       std::string_view program) {
  // The scheme enters the MimeType line without passing through entry_string, so it has to be
  // checked here.
  if (!is_lower_case_scheme(registration.scheme)) {
    return fail(fmt::format("\"{}\" is not a lower-case URL scheme", registration.scheme));
  }
  auto name = entry_string(registration.name, "application's name");
  if (!name) return name;
  auto exec = desktop_entry_exec(program);
  if (!exec) return exec;
  return fmt::format(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name={}\n"
      "Exec={}\n"
      "Terminal=false\n"
      "NoDisplay=true\n"
      "MimeType=x-scheme-handler/{};\n",
      *name, *exec, registration.scheme);
}

Status register_desktop_url_scheme(const UrlSchemeRegistration& registration) {
  const auto file_name = desktop_entry_file_name(registration.identifier);
  if (!file_name) return std::unexpected(file_name.error());
  const auto program = running_program_path();
  if (!program) return std::unexpected(program.error());
  const auto text = desktop_entry_text(registration, program->native());
  if (!text) return std::unexpected(text.error());
  const auto data_home = linux_data_home(process_environment);
  if (!data_home) return std::unexpected(data_home.error());

  const auto dir = *data_home / "applications";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return fail(fmt::format("cannot create {}: {}", dir.string(), error.message()));
  // The name depends on the identifier alone, so registering again with the same identifier
  // replaces the earlier entry.
  if (auto written = replace_file_atomically(dir / *file_name, *text, SaveDurability::buffered); !written) {
    return written;
  }
  // When this step fails, the entry written above stays on disk.
  const auto code = run_to_completion(
      "xdg-mime", {"default", *file_name, fmt::format("x-scheme-handler/{}", registration.scheme)});
  if (!code) return std::unexpected(code.error());
  if (*code != 0) return fail(fmt::format("xdg-mime default exited with {}", *code));
  return {};
}

}  // namespace trellis::deep_link
