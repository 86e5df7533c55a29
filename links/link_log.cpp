#include "links/link_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/paths.hpp"

namespace brindell {

namespace {

// The open log file, closed when the line has been written or not.
class LogFile {
 public:
  explicit LogFile(const std::filesystem::path& path)
      // Link beginnings are kept private to the user: the file is made
      // readable and writable by its owner only.
      : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR)) {}
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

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
  const LogFile file(*dir / "links.log");
  if (file.fd() < 0) return;
  const std::string line = links_log_line(unix_seconds(std::chrono::system_clock::now()), message);
  // One write for the whole line, so that lines from several threads never
  // interleave; a short or failed write is not retried.
  [[maybe_unused]] const auto written = ::write(file.fd(), line.data(), line.size());
}

}  // namespace brindell
