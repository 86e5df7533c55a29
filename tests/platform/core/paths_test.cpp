/*
 * Checks how the application's folders are derived from the XDG variables, with HOME as the
 * fallback. The functions under test read variables through a lookup they are handed, so each case
 * supplies its own small environment and the real one has no influence. A variable counts only if
 * it holds an absolute path, and an identifier only if it is a single folder name.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/paths.hpp"

namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

// The returned function owns its map, so it stays valid after the argument is gone. The map's
// std::less<> lets it search by string_view without building a string.
trellis::EnvironmentLookup lookup(Environment environment) {
  return [environment = std::move(environment)](std::string_view name) -> std::optional<std::string> {
    // A variable set to "" is returned as an empty string, not as missing, so the "empty" case
    // differs from "unset".
    if (auto found = environment.find(name); found != environment.end()) return found->second;
    return std::nullopt;
  };
}

// One environment with the two folders expected from it; both are null together, as one missing
// base makes the test expect two errors.
struct DirCase {
  const char* what;
  Environment environment;
  const char* config;  // nullptr: an error.
  const char* log;
};

TEST(Paths, DirectoriesFollowTheXdgVariablesAndFallBackToHome) {
  // "cfg" and "./st" are relative, so they are passed over as if unset and HOME decides. In
  // "nothing usable" HOME is relative as well, which leaves no base and gives an error, not a path
  // relative to the working directory.
  const DirCase cases[] = {
      {"both variables", {{"XDG_CONFIG_HOME", "/c"}, {"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}},
       "/c/com.brindell.desktop", "/s/com.brindell.desktop/logs"},
      {"unset", {{"HOME", "/home/u"}},
       "/home/u/.config/com.brindell.desktop", "/home/u/.local/state/com.brindell.desktop/logs"},
      {"empty", {{"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}, {"HOME", "/h"}},
       "/h/.config/com.brindell.desktop", "/h/.local/state/com.brindell.desktop/logs"},
      {"relative", {{"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "./st"}, {"HOME", "/h"}},
       "/h/.config/com.brindell.desktop", "/h/.local/state/com.brindell.desktop/logs"},
      {"nothing usable", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "home"}}, nullptr, nullptr},
      {"nothing set", {}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto env = lookup(c.environment);
    auto config = trellis::linux_config_dir(env, "com.brindell.desktop");
    auto log = trellis::linux_log_dir(env, "com.brindell.desktop");
    if (c.config == nullptr) {
      EXPECT_FALSE(config.has_value());
      EXPECT_FALSE(log.has_value());
    } else {
      ASSERT_TRUE(config.has_value()) << config.error().message;
      ASSERT_TRUE(log.has_value()) << log.error().message;
      EXPECT_EQ(config->string(), c.config);
      EXPECT_EQ(log->string(), c.log);
    }
  }
}

TEST(Paths, TheWebViewsDirectoriesFollowTheirXdgVariables) {
  const auto set = lookup({{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/k"}, {"HOME", "/h"}});
  // The data home comes back without the identifier, unlike the cache folder on the next line.
  EXPECT_EQ(trellis::linux_data_home(set)->string(), "/d");
  EXPECT_EQ(trellis::linux_cache_dir(set, "com.brindell.desktop")->string(), "/k/com.brindell.desktop");
  const auto unset = lookup({{"HOME", "/h"}});
  EXPECT_EQ(trellis::linux_data_home(unset)->string(), "/h/.local/share");
  EXPECT_EQ(trellis::linux_cache_dir(unset, "com.brindell.desktop")->string(),
            "/h/.cache/com.brindell.desktop");
  // A slash would make two folders out of one name.
  EXPECT_FALSE(trellis::linux_cache_dir(unset, "a/b").has_value());
}

TEST(Paths, AnIdentifierThatIsNotOneFolderNameIsRefused) {
  const auto env = lookup({{"HOME", "/h"}});
  using namespace std::string_literals;
  // The s suffix keeps the NUL in the last entry; a plain literal would end there and pass "a", a
  // valid name.
  for (const std::string& identifier : {""s, "."s, ".."s, "a/b"s, "/abs"s, "a\0b"s}) {
    SCOPED_TRACE(identifier);
    EXPECT_FALSE(trellis::linux_config_dir(env, identifier).has_value());
    EXPECT_FALSE(trellis::linux_log_dir(env, identifier).has_value());
  }
}

TEST(Paths, TheCacheDirectoryFollowsXdgCacheHomeAndFallsBackToHome) {
  EXPECT_EQ(trellis::linux_cache_dir(lookup({{"XDG_CACHE_HOME", "/k"}, {"HOME", "/h"}}), "com.brindell.desktop")
                .value()
                .string(),
            "/k/com.brindell.desktop");
  // The relative "k" is ignored in favour of HOME, the same rule as for the other folders.
  EXPECT_EQ(trellis::linux_cache_dir(lookup({{"XDG_CACHE_HOME", "k"}, {"HOME", "/h"}}), "com.brindell.desktop")
                .value()
                .string(),
            "/h/.cache/com.brindell.desktop");
  EXPECT_FALSE(trellis::linux_cache_dir(lookup({}), "com.brindell.desktop"));
  EXPECT_FALSE(trellis::linux_cache_dir(lookup({{"HOME", "/h"}}), ".."));
}

}  // namespace
