#include <gtest/gtest.h>

#include <stdexcept>

#include "app/run_application.hpp"

namespace {

TEST(RunApplication, RegistersTheFourServicesInOrder) {
  const auto builder = brindell::assemble_application();
  EXPECT_EQ(builder.plugin_names(), (std::vector<std::string_view>{"single-instance", "deep-link",
                                                                   "window-state", "updater"}));
}

TEST(RunApplication, WindowStateRecordsPositionsOnlyAndSkipsTheWidgetAtCreation) {
  const auto settings = brindell::make_window_state_settings();
  EXPECT_EQ(settings.flags.bits, 2u);
  EXPECT_TRUE(settings.excluded_labels.empty());
  EXPECT_EQ(settings.skip_initial_restore, (std::set<std::string>{"widget"}));
  EXPECT_FALSE(settings.label_mapping);
  EXPECT_FALSE(settings.file_name);
}

TEST(RunApplicationDeathTest, ContextThreadThatEndsAbnormallyEndsStartUpWith101) {
  // The failure itself is reported first, then the start-up line, last.
  EXPECT_EXIT(brindell::run_application([](std::unique_ptr<trellis::EmbeddedAssets>)
                                            -> trellis::ApplicationContext {
                throw std::runtime_error("no context today");
              }),
              testing::ExitedWithCode(101),
              "no context today(.|\n)*the generated application context failed during its "
              "creation\n$");
}

}  // namespace
