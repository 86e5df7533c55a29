/*
 * Tests what choosing Quit does with an update that is waiting to be installed. Each test fills
 * the pending slot or leaves it empty, runs the shell with a fake update service, and clicks the
 * quit item once setup is done. The service counts its calls, so a step that was skipped can be
 * told from one that failed. Only a started installer ends the process on the spot; otherwise the
 * loop exits with zero.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/process.hpp"
#include "shell/quit.hpp"
#include "tests/shell/shell_fixture.hpp"
#include "tests/update/slot_helpers.hpp"
#include "update/pending_update.hpp"

namespace {

using brindell::testing::IsolatedHome;
using brindell::testing::poison_pending_update;
using brindell::testing::run_shell;
using brindell::testing::store_update;
using trellis::headless::HeadlessDesktop;

// An update service whose answers the test chooses.
class FakeUpdateService final : public trellis::UpdateService {
 public:
  bool signature_valid = true;
  bool installer_starts = true;
  // Counted on entry, before success or failure is decided, so a refused attempt shows up as well.
  std::atomic<int> verified{0};
  std::atomic<int> installs{0};

  trellis::Status verify_update_signature(const trellis::AvailableUpdate&,
                                          std::span<const std::uint8_t> bytes) override {
    ++verified;
    // An update without bytes is refused even when signatures are set to be valid.
    if (!signature_valid || bytes.empty()) return trellis::fail("bad signature");
    return {};
  }
  trellis::Status install_update(const trellis::AvailableUpdate& update,
                                 std::span<const std::uint8_t>) override {
    ++installs;
    if (!installer_starts) return trellis::fail("installer did not start");
    trellis::write_to_stderr("installer started for " + trellis::format_version(update.version));
    // A started installer never returns to its caller, so there is no success value after this
    // line.
    trellis::end_process(0);
  }
};

// A poisoned slot does not count as empty, whatever it holds.
bool slot_is_empty() {
  auto locked = brindell::lock_pending_update();
  return !locked.poisoned && !locked.guard->has_value();
}

// Returns the exit code of the whole run, so a test sees a non-zero code if the shell could not be
// built or did not quit normally.
int quit_through_the_menu(const std::shared_ptr<FakeUpdateService>& service) {
  brindell::testing::ShellOptions options;
  options.update_service = service;
  return run_shell(options, [](const trellis::ApplicationHandle&, HeadlessDesktop& desktop) {
    desktop.user_click_menu_item("quit");
  });
}

TEST(Quit, WithAnEmptySlotSavesAndExitsWithZero) {
  IsolatedHome home;
  auto service = std::make_shared<FakeUpdateService>();
  EXPECT_EQ(quit_through_the_menu(service), 0);
  EXPECT_EQ(service->verified, 0);
  // Quitting must still save the window's place when there is no update to handle.
  EXPECT_TRUE(std::filesystem::exists(home.window_state_file()));
}

// The block runs in a child process. The pattern ends right after the installer's line, so any
// later output fails the test, as does exit code 9.
TEST(QuitDeathTest, AVerifiedUpdateWhoseInstallerStartsEndsTheProcessThere) {
  EXPECT_EXIT(
      {
        IsolatedHome home;
        store_update("0.2.0", {1, 2, 3});
        (void)quit_through_the_menu(std::make_shared<FakeUpdateService>());
        trellis::write_to_stderr("the loop's exit was reached");
        trellis::end_process(9);
      },
      testing::ExitedWithCode(0), "installer started for 0.2.0\n$");
}

TEST(Quit, AnUpdateThatFailsVerificationOrInstallIsDroppedAndTheLoopExitsWithZero) {
  // A bad signature stops before the installer, giving 0 installs. A good one gets as far as the
  // installer, which then refuses, giving 1. The update is dropped both times and is not kept for
  // another try.
  for (const bool valid : {false, true}) {
    SCOPED_TRACE(valid ? "installer fails" : "signature fails");
    IsolatedHome home;
    store_update("0.2.0", {1, 2, 3});
    auto service = std::make_shared<FakeUpdateService>();
    service->signature_valid = valid;
    service->installer_starts = false;
    EXPECT_EQ(quit_through_the_menu(service), 0);
    EXPECT_EQ(service->verified, 1);
    EXPECT_EQ(service->installs, valid ? 1 : 0);
    EXPECT_TRUE(slot_is_empty()) << "the update is gone";
  }
}

TEST(Quit, APoisonedSlotIsLeftAloneAndTheProgramStillExitsWithZero) {
  IsolatedHome home;
  store_update("0.2.0", {1, 2, 3});
  // Poisoned after storing, so that there is content which the quit must leave in place.
  poison_pending_update();
  auto service = std::make_shared<FakeUpdateService>();
  EXPECT_EQ(quit_through_the_menu(service), 0);
  EXPECT_EQ(service->verified, 0);
  // Locking a poisoned slot still gives access to its content, with the flag reported beside it.
  auto locked = brindell::lock_pending_update();
  EXPECT_TRUE(locked.poisoned);
  EXPECT_TRUE(locked.guard->has_value()) << "the content is untouched";
}

}  // namespace
