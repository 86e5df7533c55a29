#include "links/link_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/paths.hpp"
#include "platform/lib/unique_fd.hpp"

namespace brindell {

namespace {

// Opens the log for one line. The open never blocks, so that a FIFO or a
// device at the log's place cannot hold up its caller, and anything that turns
// out not to be a regular file is refused like a file that cannot be opened.
// Link beginnings are kept private to the user: the file is made readable and
// writable by its owner only.
trellis::UniqueFd open_log_file(const std::filesystem::path& path) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  trellis::UniqueFd file(::open(path.c_str(), kFlags, S_IRUSR | S_IWUSR));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return file;
}

}  // namespace

std::uint64_t unix_seconds(std::chrono::system_clock::time_point time) {
  const auto since_epoch = time.time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

std::string links_log_line(std::uint64_t seconds, std::string_view message) {
  return fmt::format("{} {}\n", seconds, message);
}

void append_links_log(const trellis::ApplicationHandle& app, std::string_view message) {
  auto dir = trellis::get_log_dir(app);
  if (!dir) return;
  std::error_code ignored;
  std::filesystem::create_directories(*dir, ignored);
  const trellis::UniqueFd file = open_log_file(*dir / "links.log");
  if (!file.valid()) return;
  const std::string line = links_log_line(unix_seconds(std::chrono::system_clock::now()), message);
  // One write for the whole line, so that lines from several threads never
  // interleave; a short or failed write is not retried.
  [[maybe_unused]] const auto written = ::write(file.get(), line.data(), line.size());
}

}  // namespace brindell
