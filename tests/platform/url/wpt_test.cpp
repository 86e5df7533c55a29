// Conformance against the web-platform-tests URL data: every case must pass.

#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/url/url.hpp"
#include "tests/platform/url/wpt_data.hpp"

namespace {

using brindell::testing::load_wpt_data;
using trellis::url::parse_url;
using trellis::url::Url;

// Runs one case and returns what differs from the expectation ("" when it passes).
std::string check_case(const nlohmann::json& c) {
  const std::string input = c.at("input").get<std::string>();
  std::optional<Url> base;
  // A base that is absent or null leaves the optional empty, so the input is parsed with a null
  // base pointer and has to stand as a URL by itself.
  if (c.contains("base") && c.at("base").is_string()) {
    auto parsed = parse_url(c.at("base").get<std::string>());
    if (!parsed) return "base does not parse: " + parsed.error().reason;
    base = std::move(*parsed);
  }
  const auto url = parse_url(input, base ? &*base : nullptr);
  // A missing "failure" key counts as false. A case that expects failure passes on any parse
  // error, whatever its reason, and its other keys are not compared.
  if (c.value("failure", false)) {
    return url ? "parsed as " + url->href() + " but should fail" : "";
  }
  if (!url) return "failed (" + url.error().reason + ") but should parse";
  std::string diff;
  auto compare = [&](const char* key, const std::string& actual) {
    // A key that the case lacks is not checked, so a case without "origin", say, still passes.
    // Differences add up in diff, so one message shows all the parts that went wrong.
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

TEST(WptUrlTestData, EveryCasePasses) {
  const nlohmann::json cases = load_wpt_data("urltestdata.json");
  // Data that cannot be parsed comes back as a discarded value, which is not an array, so the test
  // stops here instead of passing with no cases run.
  ASSERT_TRUE(cases.is_array());
  std::size_t total = 0, passed = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;  // comments
    ++total;
    const std::string diff = check_case(c);
    if (diff.empty()) ++passed;
    const std::string base = c.at("base").is_string() ? c.at("base").get<std::string>() : "null";
    EXPECT_TRUE(diff.empty()) << "input " << nlohmann::json(c.at("input")).dump() << " base "
                              << base << ": " << diff;
  }
  std::cout << "WPT urltestdata: " << passed << " of " << total << " cases pass (0 known)\n";
}

// The query and fragment percent-encode what is not ASCII as UTF-8 bytes.
TEST(WptPercentEncoding, Utf8CasesEncodeInQueryAndFragment) {
  const nlohmann::json cases = load_wpt_data("percent-encoding.json");
  ASSERT_TRUE(cases.is_array());
  for (const auto& c : cases) {
    if (!c.is_object()) continue;
    const auto input = c.at("input").get<std::string>();
    const auto expected = c.at("output").at("utf-8").get<std::string>();
    // The input stands in both places, so one parse covers the query and the fragment. This relies
    // on inputs without "#", which would end the query early.
    const auto url = parse_url("https://doesnotmatter.invalid/?" + input + "#" + input);
    // This must be an ASSERT, since the checks below dereference url.
    ASSERT_TRUE(url) << input << ": " << url.error().reason;
    EXPECT_EQ(url->search(), "?" + expected);
    EXPECT_EQ(url->hash(), "#" + expected);
  }
}

}  // namespace
