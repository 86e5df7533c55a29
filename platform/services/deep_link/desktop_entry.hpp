#pragma once
// The Linux form of a per-user URL scheme: a desktop entry that runs this
// program with the link, under $XDG_DATA_HOME/applications, made the user's
// default handler of "x-scheme-handler/SCHEME" with "xdg-mime default". A real
// desktop backend's register_url_scheme calls register_desktop_url_scheme.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/desktop.hpp"
#include "platform/lib/error.hpp"

namespace trellis::deep_link {

// `link` as /proc/self/exe reads it, without the " (deleted)" that the system
// adds once the file has been replaced (as an update replaces the program).
[[nodiscard]] std::string without_deleted_suffix(std::string link);

// The running program's own path, from /proc/self/exe.
[[nodiscard]] Result<std::filesystem::path> running_program_path();

// The Exec= value that runs `program` with the link as its one argument: the
// path quoted and escaped by the desktop entry rules (the argument quoting,
// then the string escaping, "%" doubled), then " %u". An error for a path
// that holds a control character or is not valid UTF-8.
[[nodiscard]] Result<std::string> desktop_entry_exec(std::string_view program);

// The file name of the entry: the identifier and ".desktop". An error for an
// identifier that is no plain file name.
[[nodiscard]] Result<std::string> desktop_entry_file_name(std::string_view identifier);

// The whole entry for `registration`, running `program`.
[[nodiscard]] Result<std::string> desktop_entry_text(const UrlSchemeRegistration& registration,
                                                     std::string_view program);

// Writes the entry for the running program under
// $XDG_DATA_HOME/applications (replacing the one there, so that it follows the
// program wherever it now lies) and runs "xdg-mime default" with it for the
// scheme, without a shell and in this process's environment; the
// registration fails when that exits with anything but 0.
[[nodiscard]] Status register_desktop_url_scheme(const UrlSchemeRegistration& registration);

}  // namespace trellis::deep_link
