/*
 * Checks that parse_version, format_version and the comparison of Version agree with each other.
 * Texts are parsed through must_parse, then read part by part, formatted back or compared in
 * pairs, while texts that are not versions go straight to parse_version and must come back as an
 * error with a message.
 */
#include "platform/lib/semver.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace trellis {
namespace {

// A failed parse is recorded and yields a default Version, so a loop over many texts goes on to
// the next one.
Version must_parse(std::string_view text) {
  auto version = parse_version(text);
  EXPECT_TRUE(version.has_value()) << text << ": " << (version ? "" : version.error().message);
  return version.value_or(Version{});
}

TEST(SemverTest, ParsesTheParts) {
  // "01a" may start with a zero because it holds a letter, and "007" because build parts have no
  // such rule; "1.2.3-01" is refused below.
  const Version version = must_parse("1.22.333-rc.01a.7+build.007");
  EXPECT_EQ(version.major, 1u);
  EXPECT_EQ(version.minor, 22u);
  EXPECT_EQ(version.patch, 333u);
  EXPECT_EQ(version.pre_release, (std::vector<std::string>{"rc", "01a", "7"}));
  EXPECT_EQ(version.build, (std::vector<std::string>{"build", "007"}));
}

TEST(SemverTest, FormatGivesBackWhatWasParsed) {
  // Includes the largest 64-bit number in each place, and a numeric pre-release part too long for
  // 64 bits, which must survive digit for digit.
  const std::string_view texts[] = {
      "0.0.0",
      "0.1.6",
      "1.0.0-alpha",
      "1.0.0-0.3.7",
      "1.0.0-x.7.z.92",
      "1.0.0-x-y-z.--",
      "1.0.0-0a",
      "1.0.0+20130313144700",
      "1.0.0+001",
      "1.0.0-beta+exp.sha.5114f85",
      "1.0.0+21AF26D3----117B344092BD",
      "18446744073709551615.18446744073709551615.18446744073709551615",
      "1.0.0-99999999999999999999999",
  };
  for (std::string_view text : texts) EXPECT_EQ(format_version(must_parse(text)), text);
  // An empty pre_release must leave out the "-" as well.
  EXPECT_EQ(format_version(Version{2, 0, 1, {}, {"x"}}), "2.0.1+x");
}

TEST(SemverTest, RejectsWhatIsNotASemanticVersion) {
  // 18446744073709551616 is 2^64, one more than a part can hold; wrapping it to 0 would wrongly
  // accept it.
  const std::string_view texts[] = {
      "",          "1",         "1.2",       "1.2.3.4",      "v1.2.3",
      " 1.2.3",    "1.2.3 ",    "01.2.3",    "1.02.3",       "1.2.03",
      "-1.2.3",    "1..3",      "1.2.3-",    "1.2.3+",       "1.2.3-a..b",
      "1.2.3-a.",  "1.2.3+.b",  "1.2.3-01",  "1.2.3-a_b",    "1.2.3+b\xc3\xa9",
      "1.2.3-+b",  "a.b.c",     "1.2.x",     "+1.2.3",       "1.2.3+a+b",
      "18446744073709551616.0.0", "0.0.99999999999999999999",
  };
  for (std::string_view text : texts) {
    const auto version = parse_version(text);
    EXPECT_FALSE(version.has_value()) << '"' << text << "\" was accepted";
    if (!version) {
      EXPECT_FALSE(version.error().message.empty());
    }
  }
}

TEST(SemverTest, OrdersByPrecedenceThenBuild) {
  // Each entry is less than every later one.
  const std::string_view ascending[] = {
      "0.9.9",          "1.0.0-0",         "1.0.0-2",      "1.0.0-11",      "1.0.0-alpha",
      "1.0.0-alpha.1",  "1.0.0-alpha.beta", "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
      "1.0.0-rc.1",     "1.0.0-rc.1+b",    "1.0.0",        "1.0.0+1",       "1.0.0+01",
      "1.0.0+2",        "1.0.0+10",        "1.0.0+a",      "1.0.0+a.1",     "1.0.1",
      "1.1.0",          "2.0.0",           "10.0.0",
  };
  std::vector<Version> versions;
  for (std::string_view text : ascending) versions.push_back(must_parse(text));
  // Runs over all pairs in both directions and each entry with itself, so the order of the indexes
  // is the expected answer. Build parts count here too: "+1" and "+01" are unequal, and 2 comes
  // before 10.
  for (std::size_t i = 0; i < versions.size(); ++i) {
    for (std::size_t j = 0; j < versions.size(); ++j) {
      const auto expected = i <=> j;
      EXPECT_EQ(versions[i] <=> versions[j], expected) << ascending[i] << " vs " << ascending[j];
      EXPECT_EQ(versions[i] == versions[j], i == j) << ascending[i] << " vs " << ascending[j];
    }
  }
}

}  // namespace
}  // namespace trellis
