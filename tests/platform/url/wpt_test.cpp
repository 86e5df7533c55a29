// Conformance against the web-platform-tests URL data: every case must pass except the few
// listed below, each with the reason, and a listed case must still fail.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/url/url.hpp"

namespace {

using trellis::url::parse_url;
using trellis::url::Url;

// A case of the data, all without a base, that this parser answers differently.
struct KnownDifference {
  std::string input;
  std::string reason;
};

// Cases where this parser is known to give another answer than the data expects.
const std::vector<KnownDifference>& known_differences() {
  // libidn2 applies the IDNA2008 code point rules on top of the UTS 46 mapping, so it rejects
  // symbols that UTS 46 (as the standard uses it) accepts.
  static constexpr const char* kIdna2008Symbol =
      "U+2603 is valid in UTS 46 but disallowed by IDNA2008, which libidn2 also enforces";
  static const std::vector<KnownDifference> list = {
      {"ftp://%e2%98%83", kIdna2008Symbol},
      {"https://%e2%98%83", kIdna2008Symbol},
  };
  return list;
}

nlohmann::json load(const char* name) {
  const std::string path = std::string(BRINDELL_SOURCE_DIR "/tests/fixtures/wpt/") + name;
  std::ifstream file(path);
  EXPECT_TRUE(file.is_open()) << "cannot read " << path;
  return nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
}

// Runs one case and returns what differs from the expectation ("" when it passes).
std::string check_case(const nlohmann::json& c) {
  const std::string input = c.at("input").get<std::string>();
  std::optional<Url> base;
  if (c.contains("base") && c.at("base").is_string()) {
    auto parsed = parse_url(c.at("base").get<std::string>());
    if (!parsed) return "base does not parse: " + parsed.error().reason;
    base = std::move(*parsed);
  }
  const auto url = parse_url(input, base ? &*base : nullptr);
  if (c.value("failure", false)) {
    return url ? "parsed as " + url->href() + " but should fail" : "";
  }
  if (!url) return "failed (" + url.error().reason + ") but should parse";
  std::string diff;
  auto compare = [&](const char* key, const std::string& actual) {
    if (!c.contains(key)) return;
    const auto expected = c.at(key).get<std::string>();
    if (actual != expected) diff += std::string(key) + ": \"" + actual + "\" != \"" + expected + "\"; ";
  };
  compare("href", url->href());
  compare("protocol", url->protocol());
  compare("username", url->username());
  compare("password", url->password());
  compare("host", url->host());
  compare("hostname", url->hostname());
  compare("port", url->port());
  compare("pathname", url->pathname());
  compare("search", url->search());
  compare("hash", url->hash());
  compare("origin", url->origin());
  return diff;
}

TEST(WptUrlTestData, EveryCasePassesUnlessListed) {
  const nlohmann::json cases = load("urltestdata.json");
  ASSERT_TRUE(cases.is_array());
  std::size_t total = 0, passed = 0;
  std::vector<bool> listed_seen(known_differences().size(), false);
  for (const auto& c : cases) {
    if (!c.is_object()) continue;  // comments
    ++total;
    const std::string input = c.at("input").get<std::string>();
    const std::string base = c.at("base").is_string() ? c.at("base").get<std::string>() : "null";
    const std::string diff = check_case(c);
    std::size_t listed = known_differences().size();
    for (std::size_t i = 0; i < known_differences().size() && !c.at("base").is_string(); ++i) {
      if (known_differences()[i].input == input) listed = i;
    }
    if (diff.empty()) ++passed;
    if (listed != known_differences().size()) {
      listed_seen[listed] = true;
      EXPECT_FALSE(diff.empty()) << "listed case passes now, take it off the list: " << input;
    } else {
      EXPECT_TRUE(diff.empty()) << "input " << nlohmann::json(input).dump() << " base " << base
                                << ": " << diff;
    }
  }
  for (std::size_t i = 0; i < listed_seen.size(); ++i) {
    EXPECT_TRUE(listed_seen[i]) << "listed case not in the data: " << known_differences()[i].input;
  }
  std::cout << "WPT urltestdata: " << passed << " of " << total << " cases pass ("
            << known_differences().size() << " listed)\n";
}

// The query and fragment percent-encode what is not ASCII as UTF-8 bytes.
TEST(WptPercentEncoding, Utf8CasesEncodeInQueryAndFragment) {
  const nlohmann::json cases = load("percent-encoding.json");
  ASSERT_TRUE(cases.is_array());
  for (const auto& c : cases) {
    if (!c.is_object()) continue;
    const auto input = c.at("input").get<std::string>();
    const auto expected = c.at("output").at("utf-8").get<std::string>();
    const auto url = parse_url("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(url) << input << ": " << url.error().reason;
    EXPECT_EQ(url->search(), "?" + expected);
    EXPECT_EQ(url->hash(), "#" + expected);
  }
}

}  // namespace
