#include "platform/services/updater/install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/core/paths.hpp"
#include "platform/core/process.hpp"
#include "platform/core/process_launch.hpp"
#include "platform/lib/unique_fd.hpp"

namespace trellis {

namespace updater {

namespace {

std::string system_error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '+';
}

std::string_view mode_flag(std::string_view install_mode) {
  if (install_mode == "basicUi") return "--basic-ui";
  if (install_mode == "quiet") return "--quiet";
  return "--passive";
}

// Creates `directory` and its missing parents, each private to the user.
Status make_private_directories(const std::filesystem::path& directory) {
  std::filesystem::path path;
  for (const auto& part : directory) {
    path /= part;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      return fail("cannot create " + path.string() + ": " + system_error_text(errno));
    }
  }
  return {};
}

Status write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write the installer: " + system_error_text(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes the installer into a new private directory and gives its path.
Result<std::filesystem::path> write_installer(const AvailableUpdate& update, std::span<const std::uint8_t> bytes,
                                              std::filesystem::path& directory) {
  auto updates = updates_directory(update.identifier);
  if (!updates) return std::unexpected(updates.error());
  if (auto made = make_private_directories(*updates); !made) return std::unexpected(made.error());
  // A directory of its own, made with mode 0700, so that no one else can put
  // a file in the installer's place.
  std::string pattern = (*updates / "XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return fail("cannot create a directory in " + updates->string() + ": " + system_error_text(errno));
  }
  directory = pattern;
  const std::string name = update.installer_name.empty() ? "installer" : update.installer_name;
  const std::filesystem::path path = directory / name;
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700));
  if (!file.valid()) return fail("cannot create " + path.string() + ": " + system_error_text(errno));
  if (::fchmod(file.get(), 0700) != 0) return fail("cannot make the installer executable: " + system_error_text(errno));
  if (auto written = write_all(file.get(), bytes); !written) return std::unexpected(written.error());
  // Closed before it starts: a file still open for writing cannot be executed.
  if (!file.close()) return fail("cannot write the installer: " + system_error_text(errno));
  return path;
}

}  // namespace

std::string installer_file_name(std::string_view product_name, const Version& version) {
  std::string name = std::string(product_name) + "-" + format_version(version) + "-installer";
  for (char& c : name) {
    if (!is_name_byte(c)) c = '_';
  }
  return name;
}

std::vector<std::string> installer_arguments(const AvailableUpdate& update) {
  std::vector<std::string> arguments{std::string(mode_flag(update.install_mode))};
  arguments.insert(arguments.end(), update.installer_args.begin(), update.installer_args.end());
  if (!update.launch_args.empty()) {
    arguments.insert(arguments.end(), update.launch_args.begin() + 1, update.launch_args.end());
  }
  return arguments;
}

Result<std::filesystem::path> updates_directory(std::string_view identifier) {
  auto cache = linux_cache_dir(process_environment, identifier);
  if (!cache) return std::unexpected(cache.error());
  return *cache / "updates";
}

void remove_leftover_updates(std::string_view identifier) {
  auto updates = updates_directory(identifier);
  if (!updates) return;
  std::error_code ignored;
  std::filesystem::remove_all(*updates, ignored);
}

}  // namespace updater

Status install_update(const AvailableUpdate& update, std::span<const std::uint8_t> bytes) {
  std::filesystem::path directory;
  const auto start = [&]() -> Status {
    auto installer = updater::write_installer(update, bytes, directory);
    if (!installer) return std::unexpected(std::move(installer.error()));
    if (update.before_exit) update.before_exit();
    // In a session of its own, so that it outlives this process.
    auto started = launch_detached(installer->string(), updater::installer_arguments(update), Session::own);
    if (!started) return started;
    end_process(0);
  };
  auto outcome = start();
  std::error_code ignored;
  if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
  return outcome;
}

}  // namespace trellis
