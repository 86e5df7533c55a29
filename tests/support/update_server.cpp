/*
 * Runs a local HTTPS and HTTP server for update tests and makes the keys, certificates and
 * signatures they need. The server is a Python child process that shares only files with the test:
 * the test writes its routes, and it writes its ports and a request log. The constructor prepares
 * certificates and routes, starts the server and waits for the port file, so the URLs are usable
 * once it returns. Outside tools go through run_tool, which limits how long they may take.
 */
#include "tests/support/update_server.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/files.hpp"

namespace brindell::testing {

namespace {

constexpr auto kToolDeadline = std::chrono::seconds(30);

// Tools see only PATH and, when it is set, HOME; nothing else is inherited from the test's
// environment.
std::map<std::string, std::string> tool_environment() {
  std::map<std::string, std::string> environment{{"PATH", "/usr/bin:/bin"}};
  if (const char* home = std::getenv("HOME")) environment["HOME"] = home;
  return environment;
}

void run_or_throw(const std::string& program, std::vector<std::string> args,
                  const std::filesystem::path& output_dir) {
  const auto code = run_tool(program, std::move(args), output_dir);
  // A tool that ran out of time gives no code, which also differs from 0, so a hang throws just as
  // a failure does.
  if (code != 0) throw std::runtime_error(program + " failed");
}

// Makes a test CA, then a server key with a signing request, then the server certificate signed by
// that CA. The order matters, since the last step reads the files of the first two.
void make_certificates(const std::filesystem::path& dir, ServerName name) {
  const auto at = [&dir](const char* file) { return (dir / file).string(); };
  // Used for both keys. -nodes leaves them unencrypted, so openssl does not stop to ask for a
  // passphrase.
  const std::vector<std::string> ec_key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  std::vector<std::string> ca{"req", "-x509"};
  ca.insert(ca.end(), ec_key.begin(), ec_key.end());
  ca.insert(ca.end(), {"-keyout", at("ca.key"), "-out", at("ca.crt"), "-days", "2", "-subj", "/CN=Brindell test CA",
                       "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"});
  run_or_throw("/usr/bin/openssl", ca, dir);
  std::vector<std::string> request{"req"};
  request.insert(request.end(), ec_key.begin(), ec_key.end());
  request.insert(request.end(), {"-keyout", at("server.key"), "-out", at("server.csr"), "-subj", "/CN=test server"});
  run_or_throw("/usr/bin/openssl", request, dir);
  // Both kinds are signed by the same CA. The second names only other.example, so a client that
  // trusts the CA still finds the wrong host at 127.0.0.1.
  write_file(dir / "server.ext", name == ServerName::loopback ? "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                                              : "subjectAltName=DNS:other.example\n");
  run_or_throw("/usr/bin/openssl",
               {"x509", "-req", "-in", at("server.csr"), "-CA", at("ca.crt"), "-CAkey", at("ca.key"),
                "-CAcreateserial", "-out", at("server.crt"), "-days", "2", "-extfile", at("server.ext")},
               dir);
}

}  // namespace

std::optional<int> run_tool(const std::string& program, std::vector<std::string> args,
                            const std::filesystem::path& output_dir) {
  ChildProcess tool(program, std::move(args), tool_environment(), output_dir);
  // If the deadline passes, the destructor of `tool` kills the process on return.
  return tool.wait(kToolDeadline);
}

UpdateServer::UpdateServer(ServerName name) {
  // Certificates and routes must be on disk before the start, because the server is given their
  // paths on its command line.
  make_certificates(dir(), name);
  set_routes(trellis::Json::object());
  const auto ports = dir() / "ports";
  server_ = std::make_unique<ChildProcess>(
      "/usr/bin/python3",
      std::vector<std::string>{BRINDELL_SOURCE_DIR "/tests/support/update_server.py", "--cert",
                               (dir() / "server.crt").string(), "--key", (dir() / "server.key").string(),
                               "--routes", (dir() / "routes.json").string(), "--log",
                               (dir() / "requests.log").string(), "--port-file", ports.string()},
      tool_environment(), dir());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ports)) {
    // Asking whether the server still runs ends the wait at once when the script fails, and the
    // exception then carries its error output.
    if (std::chrono::steady_clock::now() >= until || !server_->running()) {
      throw std::runtime_error("the update server did not start: " + server_->standard_error());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The HTTPS port comes first, then the plain one: "7001 7002" sets port_ to 7001 and plain_port_
  // to 7002.
  std::istringstream(read_file(ports)) >> port_ >> plain_port_;
}

std::string UpdateServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string UpdateServer::plain_url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(plain_port_) + std::string(path);
}

void UpdateServer::set_routes(const trellis::Json& routes) const {
  // Renamed into place, so that the server never reads half a file.
  write_file(dir() / "routes.json.tmp", routes.dump());
  std::filesystem::rename(dir() / "routes.json.tmp", dir() / "routes.json");
}

std::vector<trellis::Json> UpdateServer::log() const {
  std::vector<trellis::Json> entries;
  std::istringstream lines(read_file(dir() / "requests.log"));
  for (std::string line; std::getline(lines, line);) {
    // A line that does not parse, such as one still being written, is left out; the file is read
    // afresh on each call, so a later call can pick it up.
    if (auto parsed = trellis::parse_json(line)) entries.push_back(std::move(*parsed));
  }
  return entries;
}

std::vector<trellis::Json> UpdateServer::requests() const {
  auto entries = log();
  // Keeps only the entries with a path; wait_for_connection, by contrast, is content with any
  // entry.
  std::erase_if(entries, [](const trellis::Json& entry) { return !entry.contains("path"); });
  return entries;
}

bool UpdateServer::wait_for_connection(std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (log().empty()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool UpdateServer::wait_for_request(std::string_view path, std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  // The whole log is searched each round, so a request made before this call counts too. The path
  // must match exactly. With a zero deadline the log is not read.
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& request : requests()) {
      if (request.value("path", "") == path) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string test_public_key() {
  // The whole key file is encoded, not just its key line.
  return to_base64(read_file(BRINDELL_SOURCE_DIR "/tests/fixtures/update/test.pub"));
}

std::filesystem::path test_secret_key() { return BRINDELL_SOURCE_DIR "/tests/fixtures/update/test.key"; }

KeyPair make_key_pair(const std::filesystem::path& dir) {
  KeyPair pair{dir / "other.key", ""};
  // -W makes a key without a password, so nothing prompts; -f overwrites a pair left in `dir` by
  // an earlier call.
  run_or_throw("/usr/bin/minisign", {"-G", "-W", "-f", "-p", (dir / "other.pub").string(), "-s",
                                     pair.secret_key.string()},
               dir);
  pair.public_key = to_base64(read_file(dir / "other.pub"));
  return pair;
}

std::string sign_file(const std::filesystem::path& file, std::string_view trusted_comment,
                      const std::filesystem::path& secret_key, SignatureKind kind) {
  const auto signature = std::filesystem::path(file.string() + ".minisig");
  std::vector<std::string> args{"-S", "-s", secret_key.string(), "-m", file.string(), "-x",
                                signature.string(), "-t", std::string(trusted_comment)};
  if (kind == SignatureKind::legacy) args.emplace_back("-l");
  run_or_throw("/usr/bin/minisign", args, file.parent_path());
  return to_base64(read_file(signature));
}

std::string to_base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes fill 24 bits, read out as four groups of six; missing bytes count as zero and
    // their characters become '='. "M" (0x4D) gives groups 19 and 16, hence "TQ==". The cast to
    // unsigned char keeps bytes from 0x80 up from spilling sign bits into the group.
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return text;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing first brings out errors of buffered writes; a file that could not be opened is caught
  // here as well.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace brindell::testing
