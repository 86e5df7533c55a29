/*
 * Brings up a private X desktop as a row of child processes and lets a test drive and observe it.
 * The constructor starts the services in order of need and polls with eventually() for signs of
 * readiness, so display_ is filled before the first X client starts and port_ is read at the very
 * end. Commands go to the web application by HTTP on port_. What happened is read back from files
 * below dir(), afresh at each call, so a test waits by asking again until the line it wants is
 * there.
 */
#include "tests/gtk/x_session.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "tests/support/files.hpp"

namespace brindell::testing {

namespace {

using namespace std::chrono_literals;

// A file that does not exist gives no lines rather than an error, so reports(), requests() and
// opened() can be called before the first entry is there.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One request to the web application, answered with its body.
std::string http_post(int port, const std::string& path, const std::string& body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    // Connection: close is what lets the read loop below end: read returns 0 once the server has
    // closed its side.
    const std::string request = fmt::format(
        "POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: {}\r\n\r\n{}",
        path, body.size(), body);
    // MSG_NOSIGNAL turns a lost peer into an error return instead of a SIGPIPE that would end the
    // test process. A failed connect, a failed send or a short one leaves `answer` empty, and the
    // search for the blank line further down turns each of these into the same exception, after fd
    // is closed.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      ssize_t n = 0;
      while ((n = ::read(fd, chunk, sizeof(chunk))) > 0) answer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  const auto body_start = answer.find("\r\n\r\n");
  if (body_start == std::string::npos) throw std::runtime_error("the web application did not answer");
  return answer.substr(body_start + 4);
}

}  // namespace

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  // A last look after the deadline counts a condition that came true during the final sleep, and
  // makes a zero deadline still test once.
  return done();
}

std::filesystem::path test_script(const std::string& name) {
  return std::filesystem::path(BRINDELL_SOURCE_DIR) / "tests" / "gtk" / name;
}

XSession::XSession(TrayHost host) {
  for (const char* sub : {"web", "tray", "bin"}) std::filesystem::create_directories(dir() / sub);
  // The stand-in browser launch.
  {
    std::ofstream script(dir() / "bin" / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/../opened\"\n";
  }
  // The inner block has closed the stream by now. That matters because the text must be flushed
  // and Linux refuses to execute a file that is still open for writing.
  std::filesystem::permissions(dir() / "bin" / "xdg-open", std::filesystem::perms::owner_all);

  // Xvfb picks a free display and writes its number.
  auto& xvfb = services_.emplace_back(start(
      "/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}));
  // Waits for the line feed and not just for some output, so a half-read number is not taken: "12"
  // and a line feed give ":12".
  if (!eventually([&] { return xvfb->standard_output().find('\n') != std::string::npos; })) {
    throw std::runtime_error("Xvfb did not start: " + xvfb->standard_error());
  }
  display_ = ":" + xvfb->standard_output().substr(0, xvfb->standard_output().find('\n'));

  services_.push_back(start("/usr/bin/dbus-daemon",
                            {"--session", "--nofork", "--address=unix:path=" + (dir() / "bus").string()}));
  if (!eventually([&] { return std::filesystem::exists(dir() / "bus"); })) {
    throw std::runtime_error("the session bus did not start");
  }
  services_.push_back(start("/usr/bin/xcompmgr", {}));
  services_.push_back(start("/usr/bin/openbox", {}));
  // An EWMH window manager sets this property on the root window when it takes over; until then
  // xprop prints no window id. Each poll starts a new xprop.
  if (!eventually([&] {
        return run("/usr/bin/xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
               std::string::npos;
      })) {
    throw std::runtime_error("openbox did not start");
  }
  (void)run("/usr/bin/xsetroot", {"-solid", "#00ff00"});

  if (host == TrayHost::watcher) {
    services_.push_back(
        start("/usr/bin/python3", {test_script("status_notifier_watcher.py").string(), "serve",
                                   (dir() / "tray").string()}));
    if (!eventually([&] { return std::filesystem::exists(dir() / "tray" / "ready"); })) {
      throw std::runtime_error("the status notifier watcher did not start");
    }
  }
  services_.push_back(
      start("/usr/bin/python3", {test_script("web_app.py").string(), (dir() / "web").string()}));
  if (!eventually([&] { return std::filesystem::exists(dir() / "web" / "port"); })) {
    throw std::runtime_error("the web application did not start");
  }
  port_ = std::stoi(read_file(dir() / "web" / "port"));
}

// The standard does not fix the order in which a vector destroys its elements, so they are taken
// off the end by hand. The X clients thus go before the display they use, and dir_ outlives them
// all because members are destroyed after this body.
XSession::~XSession() {
  while (!services_.empty()) services_.pop_back();
}

std::string XSession::web_url() const { return fmt::format("http://127.0.0.1:{}", port_); }

std::map<std::string, std::string> XSession::tool_environment() const {
  std::map<std::string, std::string> env{
      {"HOME", (dir() / "home").string()},
      {"PATH", "/usr/bin:/bin"},
      {"DISPLAY", display_},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir() / "bus").string()},
  };
  return env;
}

std::map<std::string, std::string> XSession::program_environment() const {
  auto env = isolated_environment(dir());
  env.erase("TRELLIS_BACKEND");
  env["DISPLAY"] = display_;
  env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir() / "bus").string();
  env["BRINDELL_URL"] = web_url();
  env["PATH"] = (dir() / "bin").string() + ":/usr/bin:/bin";
  // The accessibility bus is no part of what is tested.
  env["NO_AT_BRIDGE"] = "1";
  return env;
}

std::unique_ptr<ChildProcess> XSession::start_program(
    const std::map<std::string, std::string>& extra) const {
  auto env = program_environment();
  // Assigned last, so a name in `extra` replaces the value set above.
  for (const auto& [name, value] : extra) env[name] = value;
  return std::make_unique<ChildProcess>(brindell_binary(), std::vector<std::string>{}, env, dir());
}

std::unique_ptr<ChildProcess> XSession::start(const std::string& program,
                                              std::vector<std::string> args) const {
  return std::make_unique<ChildProcess>(program, std::move(args), tool_environment(), dir());
}

ToolRun XSession::run(const std::string& program, std::vector<std::string> args) const {
  ChildProcess tool(program, std::move(args), tool_environment(), dir());
  ToolRun result;
  result.code = tool.wait(20s);
  result.output = tool.standard_output();
  return result;
}

int XSession::queue_command(const trellis::Json& step) const {
  return std::stoi(http_post(port_, "/queue", step.dump()));
}

std::vector<trellis::Json> XSession::reports() const {
  std::vector<trellis::Json> reports;
  for (const auto& line : lines_of(dir() / "web" / "reports")) {
    // A line that does not parse is left out, such as one caught half written; a later call reads
    // the file again and finds it complete.
    if (auto parsed = trellis::parse_json(line)) reports.push_back(std::move(*parsed));
  }
  return reports;
}

std::optional<trellis::Json> XSession::wait_for_report(
    const std::function<bool(const trellis::Json&)>& match, std::chrono::milliseconds deadline) const {
  std::optional<trellis::Json> found;
  eventually(
      [&] {
        // The search begins at the first report on each poll, so one that came before this call
        // also counts. The list is a fresh copy, which is why the match can be moved out.
        for (auto& report : reports()) {
          if (match(report)) {
            found = std::move(report);
            return true;
          }
        }
        return false;
      },
      deadline);
  return found;
}

std::optional<trellis::Json> XSession::answer(int seq) const {
  return wait_for_report([seq](const trellis::Json& report) {
    return report.value("kind", "") == "answer" && report.value("seq", 0) == seq;
  });
}

std::vector<std::string> XSession::requests() const { return lines_of(dir() / "web" / "requests"); }

std::vector<std::string> XSession::opened() const { return lines_of(dir() / "opened"); }

}  // namespace brindell::testing
