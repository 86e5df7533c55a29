/*
 * Collects this process's arguments from procfs and its working directory into one Handover; an
 * unreadable directory leaves that text empty instead of failing.
 */
#include "platform/services/single_instance/handover.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace trellis::single_instance {

Result<Handover> current_launch() {
  // The kernel's copy of the arguments needs no hand-off from main().
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  if (!cmdline) return fail("cannot read this process's command line");
  const std::string raw{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};

  Handover launch;
  std::size_t start = 0;
  // Each argument ends in a NUL, so app\0\0x\0 gives "app", "" and "x": empty arguments are kept,
  // and the last NUL starts no further one.
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    launch.args.emplace_back(raw, start, end - start);
    start = end + 1;
  }

  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (!error) launch.working_directory = directory.string();
  return launch;
}

}  // namespace trellis::single_instance
