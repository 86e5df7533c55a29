// The background update end to end, in process on the simulated desktop:
// setup starts the update, which finds, downloads and verifies a newer
// installer on a real HTTPS server; the tray menu's "Quit" runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/core/process.hpp"
#include "platform/core/launch_arguments.hpp"
#include "tests/shell/shell_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/threads.hpp"
#include "tests/support/update_server.hpp"
#include "update/pending_update.hpp"

namespace {

using brindell::testing::IsolatedHome;
using brindell::testing::UpdateServer;
using brindell::testing::wait_for_file;
using trellis::headless::HeadlessDesktop;
using trellis::Json;

constexpr auto kDeadline = std::chrono::seconds(20);

// Polls the slot, since a store signals nobody. A poisoned slot counts as not filled, so the wait
// then runs out and gives false.
bool wait_for_pending_update() {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < until) {
    {
      // The inner block drops the lock before the sleep; held across it, the lock would keep the
      // update thread from storing the very pair awaited.
      auto locked = brindell::lock_pending_update();
      if (!locked.poisoned && locked.guard->has_value()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool tray_menu_has_quit(const HeadlessDesktop& desktop) {
  const auto tray = desktop.snapshot().tray;
  if (!tray || !tray->menu) return false;
  for (const auto& entry : tray->menu->entries) {
    const auto* item = std::get_if<trellis::MenuItemOptions>(&entry);
    if (item != nullptr && item->id == "quit") return true;
  }
  return false;
}

class UpdateEndToEnd : public ::testing::Test {
 protected:
  // Set before any thread starts; requests to the test server bypass the proxy.
  void SetUp() override { ::setenv("NO_PROXY", "127.0.0.1,localhost", 1); }

  // The installer: a script that records its path and arguments.
  [[nodiscard]] std::string installer() const {
    // The script prints one line for its own path and one for each argument. It writes under a
    // temporary name and renames the file when done, so a test that sees the record finds it
    // complete.
    const std::string record = (server_.dir() / "record").string();
    return "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" +
           record + "'\n";
  }

  // Offers `version` of `installer` from `server`, signed as given; a stalled
  // download sends the installer's first kilobyte and then nothing.
  void offer(const UpdateServer& server, const std::string& signature, const char* version = "0.2.0",
             bool stall = false) const {
    // Longer than the kilobyte a stalled answer sends.
    const std::string padding = stall ? "#" + std::string(4096, '-') + "\n" : "";
    // Padding goes on the served file only, so a stalled offer's bytes differ from the signed
    // ones; that does not matter, as such a download is not meant to complete.
    brindell::testing::write_file(server.dir() / "installer", installer() + padding);
    server.set_routes(
        {{"/latest.json",
          {{"body", Json{{"version", version},
                         {"platforms", {{"linux-x86_64", {{"url", server.url("/installer")}, {"signature", signature}}}}}}
                        .dump()}}},
         {"/installer", {{"file", (server.dir() / "installer").string()}, {"stall", stall}}}});
  }

  // Signs the bytes that an unstalled offer serves. The version in the trusted comment is separate
  // from the manifest's, which lets a case make the two differ.
  [[nodiscard]] std::string signed_installer(std::string_view comment = "version:0.2.0") const {
    brindell::testing::write_file(server_.dir() / "signed", installer());
    return brindell::testing::sign_file(server_.dir() / "signed", comment);
  }

  // The program's shell, its updates going to `server`.
  static brindell::testing::ShellOptions options_for(const UpdateServer& server) {
    brindell::testing::ShellOptions options;
    options.update_test_ca_file = server.ca_file().string();
    // The endpoint is worked out here and captured by value, so the callback needs no reference to
    // the server when it is called later.
    options.adjust_context = [endpoint = server.url("/latest.json")](trellis::ApplicationContext& context) {
      auto& updater = context.config.plugins.at("updater");
      updater["endpoints"] = Json::array({endpoint});
      updater["pubkey"] = brindell::testing::test_public_key();
    };
    return options;
  }

  IsolatedHome home_;
  UpdateServer server_;
};

using UpdateEndToEndDeathTest = UpdateEndToEnd;

// The started installer ends the process, so the program runs in a child.
TEST_F(UpdateEndToEndDeathTest, ANewerSignedInstallerIsDownloadedAtStartUpAndRunsWhenQuitIsClicked) {
  offer(server_, signed_installer());
  const auto run = [this] {
    std::string program = "/opt/brindell/brindell";
    // The link, the argument after the program name, is expected to come out again as the
    // installer's last argument.
    std::string link = "brindell://auth?th=e2e";
    char* argv[] = {program.data(), link.data()};
    trellis::set_launch_arguments(2, argv);
    (void)brindell::testing::run_shell(options_for(server_), [](const trellis::ApplicationHandle&,
                                                                 HeadlessDesktop& desktop) {
      if (!wait_for_pending_update()) trellis::write_to_stderr("no update was stored");
      if (!tray_menu_has_quit(desktop)) trellis::write_to_stderr("the tray menu has no quit");
      desktop.user_click_menu_item("quit");
    });
    // Quitting should have ended the process inside run_shell. Getting this far means no installer
    // took over, and the message and code 3 both fail the expectation below.
    trellis::write_to_stderr("the loop's exit was reached");
    trellis::end_process(3);
  };
  // Empty stderr matters as much as the code: the checks inside the child only write a message,
  // and any such text breaks the match.
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "^$");

  const auto record = server_.dir() / "record";
  // The installer runs on by itself after the child has exited, so its record may appear later.
  ASSERT_TRUE(wait_for_file(record));
  std::istringstream lines(brindell::testing::read_file(record));
  std::vector<std::string> arguments;
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(std::filesystem::path(arguments[0]).filename(), "Brindell-0.2.0-installer");
  EXPECT_TRUE(arguments[0].starts_with(home_.root().string())) << "written in the user's cache: " << arguments[0];
  EXPECT_EQ(arguments[1], "--passive");
  EXPECT_EQ(arguments[2], "brindell://auth?th=e2e");
}

// A started installer would end the process, so each case runs in a child.
TEST_F(UpdateEndToEndDeathTest, NothingIsInstalledWhenTheUpdateDoesNotHold) {
  UpdateServer other_host(brindell::testing::ServerName::other_host);
  const auto other_key = brindell::testing::make_key_pair(server_.dir());
  // The same script as the good one, so that the key is the only thing wrong with this signature.
  brindell::testing::write_file(server_.dir() / "other", installer());
  struct Case {
    const char* what;
    const UpdateServer* server;
    std::string signature;
    const char* version;
  };
  // Each row spoils one condition and leaves the rest in order. In the third, for example, the
  // manifest announces 0.2.0 while the signed comment says 0.3.0.
  const Case cases[] = {
      {"the running version", &server_, signed_installer("version:0.1.6"), "0.1.6"},
      {"a signature by another key", &server_,
       brindell::testing::sign_file(server_.dir() / "other", "version:0.2.0", other_key.secret_key), "0.2.0"},
      {"another signed version", &server_, signed_installer("version:0.3.0"), "0.2.0"},
      {"a certificate for another host", &other_host, signed_installer(), "0.2.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    offer(*c.server, c.signature, c.version);
    // Waiting for a connection rather than a request suits the other-host case too, where the
    // handshake fails before a request is sent. Code 3 is the wanted end here: it shows that the
    // shell returned after quit without an installer taking over the process.
    const auto run = [&c] {
      (void)brindell::testing::run_shell(options_for(*c.server), [&c](const trellis::ApplicationHandle&,
                                                                       HeadlessDesktop& desktop) {
        // Quit only once the update has run its course.
        if (!c.server->wait_for_connection() || !brindell::testing::wait_for_threads_to_end("brindell-update")) {
          trellis::write_to_stderr("the update did not run");
        }
        desktop.user_click_menu_item("quit");
      });
      trellis::write_to_stderr("no installer was started");
      trellis::end_process(3);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(3), "^no installer was started\n$");
    EXPECT_FALSE(std::filesystem::exists(c.server->dir() / "record"));
  }
}

TEST_F(UpdateEndToEndDeathTest, QuittingWhileTheDownloadHasStalledExitsWithZeroAtOnce) {
  offer(server_, signed_installer(), "0.2.0", true);
  const auto run = [this] {
    auto options = options_for(server_);
    // The update thread is still blocked in its transfer when the shell ends, so the shell must
    // not be made to wait for it.
    options.wait_for_update_thread = false;
    const int code = brindell::testing::run_shell(options, [this](const trellis::ApplicationHandle&,
                                                                   HeadlessDesktop& desktop) {
      if (!server_.wait_for_request("/installer")) trellis::write_to_stderr("no download was started");
      desktop.user_click_menu_item("quit");
    });
    // A zero deadline only asks whether the thread has already ended. It should not have: if it
    // had, quitting at once would prove nothing about a stalled download.
    if (brindell::testing::wait_for_threads_to_end("brindell-update", std::chrono::milliseconds(0))) {
      trellis::write_to_stderr("the update thread was not waiting");
    }
    trellis::end_process(code);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
