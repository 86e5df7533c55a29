#pragma once
// A real HTTPS update server on 127.0.0.1 for tests, with a certificate made
// by openssl for the test, and installers signed by minisign.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lib/json.hpp"
#include "tests/support/process.hpp"

namespace brindell::testing {

// Which name the server's certificate is for.
enum class ServerName { loopback, other_host };

// Runs `program` with `args` and gives its exit code, or nothing when it did
// not end within the deadline. Its output goes to files in `output_dir`.
[[nodiscard]] std::optional<int> run_tool(const std::string& program, std::vector<std::string> args,
                                          const std::filesystem::path& output_dir);

class UpdateServer {
 public:
  explicit UpdateServer(ServerName name = ServerName::loopback);
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  // "https://127.0.0.1:PORT" followed by `path`; plain_url the same over http.
  [[nodiscard]] std::string url(std::string_view path) const;
  [[nodiscard]] std::string plain_url(std::string_view path) const;
  // The test CA that signed the server's certificate.
  [[nodiscard]] std::filesystem::path ca_file() const { return dir_.path() / "ca.crt"; }
  // A private directory for the test's own files.
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_.path(); }

  // Replaces the routes (see update_server.py).
  void set_routes(const trellis::Json& routes) const;
  // The requests received so far, in order: {"path", "tls", "headers"}.
  [[nodiscard]] std::vector<trellis::Json> requests() const;
  // Whether a client connected within the deadline, even one that the TLS
  // handshake then turned away.
  [[nodiscard]] bool wait_for_connection(std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
  // Whether a request for `path` arrived within the deadline.
  [[nodiscard]] bool wait_for_request(std::string_view path,
                                      std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;

 private:
  [[nodiscard]] std::vector<trellis::Json> log() const;

  TempDir dir_;
  std::unique_ptr<ChildProcess> server_;
  int port_ = 0;
  int plain_port_ = 0;
};

// The Base64 text of the test key pair's public key (tests/fixtures/update).
[[nodiscard]] std::string test_public_key();
[[nodiscard]] std::filesystem::path test_secret_key();

// A minisign key pair made for the test in `dir`: the secret key's path and
// the public key's Base64 text.
struct KeyPair {
  std::filesystem::path secret_key;
  std::string public_key;
};
[[nodiscard]] KeyPair make_key_pair(const std::filesystem::path& dir);

enum class SignatureKind { prehashed, legacy };

// Signs `file` with minisign and gives the Base64 text of the signature file.
[[nodiscard]] std::string sign_file(const std::filesystem::path& file, std::string_view trusted_comment,
                                    const std::filesystem::path& secret_key = test_secret_key(),
                                    SignatureKind kind = SignatureKind::prehashed);

// The standard Base64 form of `bytes`.
[[nodiscard]] std::string to_base64(std::string_view bytes);

// Writes `text` to `path`.
void write_file(const std::filesystem::path& path, std::string_view text);

}  // namespace brindell::testing
