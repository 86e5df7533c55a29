/*
 * Checks how the application is assembled: the order of registrations, the window-state settings,
 * and the exit when creating the context throws. The first two tests only inspect returned values;
 * the last runs the application in a death test's child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/run_application.hpp"
#include "tests/support/process.hpp"

namespace {

TEST(RunApplication, RegistersEverythingInOrder) {
  const auto builder = brindell::assemble_application();
  // The whole list is compared, so an added, missing or moved registration fails.
  EXPECT_EQ(builder.registrations(),
            (std::vector<std::string>{"command handler", "service single-instance", "service deep-link",
                                      "service window-state", "service updater", "menu event handler",
                                      "setup", "window event handler"}));
}

TEST(RunApplication, WindowStateRecordsPositionsOnlyAndSkipsTheWidgetAtCreation) {
  const auto settings = brindell::make_window_state_settings();
  EXPECT_EQ(settings.flags.bits, 2u);
  EXPECT_TRUE(settings.excluded_labels.empty());
  // setup_application restores the widget itself, because it needs the outcome to choose the
  // default placement.
  EXPECT_EQ(settings.skip_initial_restore, (std::set<std::string>{"widget"}));
  EXPECT_FALSE(settings.label_mapping);
  EXPECT_FALSE(settings.file_name);
}

TEST(RunApplicationDeathTest, ContextThreadThatEndsAbnormallyEndsStartUpWith101) {
  // The single-instance service leaves its lock and socket here when it starts.
  brindell::testing::TempDir runtime;
  // The failure itself is reported first, then the start-up line, last.
  EXPECT_EXIT(
      {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        brindell::run_application(
            [](std::unique_ptr<trellis::EmbeddedAssets>) -> trellis::ApplicationContext {
              throw std::runtime_error("no context today");
            });
      },
      testing::ExitedWithCode(101),
      "no context today(.|\n)*the generated application context failed during its "
      "creation\n$");
  // The environment change stays in the child process, but files it left in the directory would be
  // seen here.
  EXPECT_TRUE(std::filesystem::is_empty(runtime.path())) << "no service started";
}

}  // namespace
