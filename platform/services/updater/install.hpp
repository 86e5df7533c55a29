#pragma once
// Starting a downloaded installer on Linux, and the files it leaves.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lib/error.hpp"
#include "platform/lib/semver.hpp"
#include "platform/services/updater/updater.hpp"

namespace trellis::updater {

// The installer's file name: the product name, the version and "installer",
// joined by "-", with every byte but ASCII letters, digits, ".", "-" and "+"
// replaced by "_".
[[nodiscard]] std::string installer_file_name(std::string_view product_name, const Version& version);

// The installer's arguments after its own path: the install mode's flag
// ("--passive", "--basic-ui" or "--quiet"), the extra installer arguments,
// then the program's launch arguments after its path.
[[nodiscard]] std::vector<std::string> installer_arguments(const AvailableUpdate& update);

// Where installers are written: the user's cache directory, the identifier,
// then "updates".
[[nodiscard]] Result<std::filesystem::path> updates_directory(std::string_view identifier);

// Removes what earlier runs left in the updates directory; errors are dropped.
void remove_leftover_updates(std::string_view identifier);

}  // namespace trellis::updater
