// Downloads and verifies one installer through the update service, as the
// update thread does after its check (a first request to the same server,
// which sets the HTTP client up), and prints one line of JSON: the transfer's throughput,
// the process's peak memory before and after, and the median time of a
// signature verification over the downloaded bytes.
// Usage: bench_update_download URL CHECK_URL CA_FILE PUBLIC_KEY_BASE64 SIGNATURE_BASE64 [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/updater/updater.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The process's peak resident memory so far, in bytes (VmHWM).
long peak_memory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6)) * 1024;
  }
  return -1;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fputs("usage: bench_update_download URL CHECK_URL CA_FILE PUBLIC_KEY_BASE64 SIGNATURE_BASE64 [RUNS]\n",
               stderr);
    return 2;
  }
  const int runs = argc > 6 ? std::max(1, std::atoi(argv[6])) : 5;
  trellis::AvailableUpdate update;
  update.version = *trellis::parse_version("0.2.0");
  update.version_text = "0.2.0";
  update.download_url = argv[1];
  update.test_ca_file = argv[3];
  update.public_key = argv[4];
  update.signature = argv[5];

  // The check that comes first in the program.
  trellis::http::Request check;
  check.url = argv[2];
  check.test_ca_file = update.test_ca_file;
  if (!trellis::http::get(check)) {
    std::fputs("the check request failed\n", stderr);
    return 1;
  }

  const long idle_peak = peak_memory();
  const auto start = Clock::now();
  double transfer_seconds = 0;
  auto bytes = trellis::download_update(update, {}, [&] { transfer_seconds = seconds_since(start); });
  if (!bytes) {
    std::fprintf(stderr, "download failed: %s\n", bytes.error().message.c_str());
    return 1;
  }
  const long download_peak = peak_memory();

  std::vector<double> verifications;
  for (int i = 0; i < runs; ++i) {
    const auto begin = Clock::now();
    if (!trellis::verify_update_signature(update, bytes->bytes())) {
      std::fputs("verification failed\n", stderr);
      return 1;
    }
    verifications.push_back(seconds_since(begin));
  }
  std::sort(verifications.begin(), verifications.end());
  std::printf(
      "{\"bytes\": %zu, \"transfer_seconds\": %.6f, \"idle_peak\": %ld, \"download_peak\": %ld, "
      "\"verify_seconds\": %.6f}\n",
      bytes->size(), transfer_seconds, idle_peak, download_peak, verifications[verifications.size() / 2]);
  return 0;
}
