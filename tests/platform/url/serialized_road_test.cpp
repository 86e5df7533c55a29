// The road for input that is already serialized must give what the state machine gives, for
// every input: over the URL test data, the host data and near misses of the web app's URLs.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/url/parser.hpp"
#include "platform/url/serialized.hpp"
#include "platform/url/url.hpp"
#include "tests/platform/url/wpt_data.hpp"

namespace {

using trellis::url::parse_by_states;
using trellis::url::parse_serialized;
using trellis::url::parse_url;
using trellis::url::Url;

// Every part of a parsed URL, or the reason it failed.
std::string describe(const std::expected<Url, trellis::url::ParseError>& url) {
  if (!url) return "failure: " + url.error().reason;
  const Url& u = *url;
  return u.href() + " | " + u.protocol() + " " + u.username() + " " + u.password() + " " +
         u.host() + " " + u.hostname() + " " + u.port() + " " + u.pathname() + " " + u.search() +
         " " + u.hash() + " " + u.origin() + " | " + std::to_string(u.port_number().value_or(0)) +
         " " + std::string(u.query().value_or("-")) + " " +
         std::string(u.fragment().value_or("-"));
}

std::vector<std::string> inputs() {
  std::vector<std::string> list = {
      // Serialized already: the road takes these.
      "https://app.brindell.example/widget?token_hash=pEu6z5WaBuQKLzwp87bd2pyoOC#top",
      "https://app.brindell.example/",
      "http://192.168.1.20:8080/auth/confirm?token_hash=abc&type=magiclink#/inbox",
      "https://[2001:db8::7430]/rooms/1?x#y",
      "wss://a.b:65535//x?a?b#c#d",
      "ftp://h:22/a/.b/..c/%2e%2f",
      // Near misses, which the state machine rewrites.
      "HTTPS://app.example/", "https://App.example/", "https://app.example",
      "https://app.example?q", "https://app.example#f", "https://app.example:443/",
      "https://app.example:0443/", "https://app.example:080/", "https://app.example:0/",
      "https://app.example:00/", "https://app.example:/",
      "https://app.example:65536/", "https://app.example:8a/", "https://u@app.example/",
      "https://u:p@app.example/", "https:///app.example/", "https:\\\\app.example/",
      "https://app.example/./x", "https://app.example/a/../b", "https://app.example/a/.%2E",
      "https://app.example/%2e/", "https://app.example/a\\b", "https://app.example/a b",
      "https://app.example/a^b", "https://app.example/?a'b", "https://app.example/?a\"b",
      "https://app.example/#a`b", "https://app.example/#a b", " https://app.example/",
      "https://app.example/\t", "https://app.exam\nple/", "https://0x7f.1/", "https://1/",
      "https://1.2.3.4./", "https://[0:0::1]/", "https://[::1", "https://[::1]x/",
      "https://[::1]:443/", "https://app.example.1/", "https://app%2eexample/",
      "https://xn--a.example/", "https://-x.example/", "https://a..b/", "https://./",
      "file:///x", "file://h/x", "x://h/", "ws://h/", "ws://h:80/", "wss://h:443/",
      "https://\xC3\xA9.example/", "https://app.example/\xC3\xA9", "https://app.example/\x7F",
  };
  for (const char* file : {"urltestdata.json", "toascii.json", "IdnaTestV2.json"}) {
    const nlohmann::json cases = brindell::testing::load_wpt_data(file);
    for (const auto& c : cases) {
      if (!c.is_object()) continue;
      const std::string input = c.at("input").get<std::string>();
      // The host data's inputs are hosts; the URL data's, whole URLs.
      list.push_back(c.contains("output") ? "https://" + input + "/x" : input);
    }
  }
  return list;
}

TEST(UrlSerializedRoad, GivesWhatTheStateMachineGives) {
  for (const std::string& input : inputs()) {
    EXPECT_EQ(describe(parse_url(input)), describe(parse_by_states(input, nullptr)))
        << nlohmann::json(input).dump(-1, ' ', /*ensure_ascii=*/true);
  }
}

// The road is the one the web app's URLs take.
TEST(UrlSerializedRoad, TakesTheWebAppsUrls) {
  for (const char* input : {"https://app.brindell.example/widget?token_hash=Yd-m_9#top",
                            "http://192.168.1.20:8080/?token_hash=abc#top",
                            "https://[2001:db8::1]/auth/confirm?token_hash=abc"}) {
    const auto url = parse_serialized(input);
    ASSERT_TRUE(url) << input;
    EXPECT_EQ(url->href(), input);
  }
}

}  // namespace
