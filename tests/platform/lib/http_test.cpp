/*
 * Runs trellis::http::get against an UpdateServer and checks both sides of the exchange: the
 * response or refusal the caller sees, and the requests the server recorded. The fixture's
 * request_for ties a request to a server by taking its URL and its CA file, and tests then alter
 * single fields to provoke a refusal. Content-Length parsing, reason phrases and ByteBuffer are
 * tested without a server.
 */
#include "platform/lib/http.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/update_server.hpp"

namespace {

using brindell::testing::ServerName;
using brindell::testing::UpdateServer;

std::string text_of(const trellis::ByteBuffer& body) {
  return {reinterpret_cast<const char*>(body.bytes().data()), body.size()};
}

class Http : public ::testing::Test {
 protected:
  // Set before any thread starts; requests to the test server bypass any proxy.
  void SetUp() override { ::setenv("NO_PROXY", "127.0.0.1,localhost", 1); }

  // The CA file is what lets the server's certificate pass, so a test that wants it refused clears
  // that field afterwards.
  trellis::http::Request request_for(const UpdateServer& server, std::string_view path) {
    trellis::http::Request request;
    request.url = server.url(path);
    request.test_ca_file = server.ca_file().string();
    return request;
  }
};

TEST_F(Http, AGetSendsItsHeadersFollowsHttpsRedirectsAndGivesTheBody) {
  UpdateServer server;
  server.set_routes({{"/moved", {{"status", 302}, {"headers", {{"Location", "/file"}}}}},
                     {"/file", {{"body", "the body"}}}});
  auto request = request_for(server, "/moved");
  request.headers = {{"Accept", "application/json"}, {"X-Test", "1"}};
  std::size_t seen = 0;
  std::optional<std::uint64_t> announced;
  // The callback adds up chunk sizes, so the total holds however the body is split; "the body" is
  // 8 bytes long.
  auto response = trellis::http::get(request, [&](std::size_t chunk, std::optional<std::uint64_t> length) {
    seen += chunk;
    announced = length;
  });
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(text_of(response->body), "the body");
  EXPECT_EQ(seen, 8u);
  EXPECT_EQ(announced, 8u);
  const auto requests = server.requests();
  // The redirect and its target are separate requests; the headers are checked on the second to
  // show that they are sent again after a redirect.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]["path"], "/file");
  EXPECT_EQ(requests[1]["headers"]["Accept"], "application/json");
  EXPECT_EQ(requests[1]["headers"]["X-Test"], "1");
}

TEST_F(Http, AFailedStatusIsGivenWithoutReadingItsBody) {
  UpdateServer server;
  server.set_routes({{"/gone", {{"status", 410}, {"body", "a long explanation"}}}});
  auto response = trellis::http::get(request_for(server, "/gone"));
  // A 410 is still a successful result: the exchange worked, and the caller judges the status.
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 410);
  EXPECT_TRUE(response->body.empty());
}

TEST_F(Http, OnlyHttpsIsSpokenAndOnlyTrustedCertificatesForTheHostAreAccepted) {
  UpdateServer server;
  UpdateServer other_host(ServerName::other_host);
  // The first hop is valid https and only its target is plain, so the refusal has to come while
  // following the redirect.
  server.set_routes({{"/to-http", {{"status", 302}, {"headers", {{"Location", server.plain_url("/file")}}}}},
                     {"/file", {{"body", "the body"}}}});
  other_host.set_routes({{"/file", {{"body", "the body"}}}});

  auto system_store = request_for(server, "/file");
  // With no CA file named, the server's certificate is left to the system's own store.
  system_store.test_ca_file.clear();
  auto plain = request_for(server, "/file");
  plain.url = server.plain_url("/file");
  struct Case {
    const char* what;
    trellis::http::Request request;
  };
  const Case cases[] = {
      {"a redirect to http", request_for(server, "/to-http")},
      {"an http address", plain},
      {"a certificate for another host", request_for(other_host, "/file")},
      {"a CA the system does not trust", system_store},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(trellis::http::get(c.request));
  }
  // Some cases do reach this server, such as the redirect, so the check is that no recorded
  // request came without TLS.
  for (const auto& request : server.requests()) EXPECT_TRUE(request["tls"]) << request.dump();
}

TEST_F(Http, AHeaderThatWouldBreakItsLineIsRefused) {
  UpdateServer server;
  // The first value would end its line and begin a second header; the other two have a line break
  // in the name and no name at all.
  for (const auto& header : {trellis::http::Headers{{"X-Test", "1\r\nX-Injected: 1"}},
                             trellis::http::Headers{{"X-Test\n", "1"}}, trellis::http::Headers{{"", "1"}}}) {
    auto request = request_for(server, "/file");
    request.headers = header;
    EXPECT_FALSE(trellis::http::get(request));
  }
  // The refusal must come before anything is sent, not after the server has answered.
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpText, ContentLengthIsDigitsThatFit64BitsAfterAnOptionalPlus) {
  using trellis::http::parse_content_length;
  EXPECT_EQ(parse_content_length("0"), 0u);
  EXPECT_EQ(parse_content_length("+42"), 42u);
  // This is 2^64 - 1, the largest value that fits; the same number plus one is in the list below
  // and must be refused, not wrapped to 0.
  EXPECT_EQ(parse_content_length("18446744073709551615"), 18446744073709551615u);
  for (const char* none : {"", "+", "-1", "18446744073709551616", "4 2", "42\x7f", "0x10", "++1", "4\t2"}) {
    SCOPED_TRACE(none);
    EXPECT_FALSE(parse_content_length(none));
  }
}

TEST(HttpText, ReasonPhrasesAreTheStandardOnes) {
  EXPECT_EQ(trellis::http::reason_phrase(404), "Not Found");
  EXPECT_EQ(trellis::http::reason_phrase(503), "Service Unavailable");
  EXPECT_EQ(trellis::http::reason_phrase(299), "");
  EXPECT_EQ(trellis::http::reason_phrase(1000), "");
}

TEST(ByteBuffer, AppendsGrowsAndMovesWithoutCopying) {
  trellis::ByteBuffer buffer;
  std::vector<std::uint8_t> chunk(70000, 7);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(buffer.append(chunk));
  ASSERT_TRUE(buffer.append(std::vector<std::uint8_t>{1, 2}));
  // 20 chunks of 70000 bytes make 1400000, and the last two bytes bring the size to 1400002, so
  // the final 2 sits at index 1400001.
  EXPECT_EQ(buffer.size(), 1400002u);
  const auto* data = buffer.bytes().data();
  trellis::ByteBuffer moved(std::move(buffer));
  // An equal address shows that the move handed over the storage. After shrink_to_fit the storage
  // may lie elsewhere, so from there on only contents are compared.
  EXPECT_EQ(moved.bytes().data(), data);
  EXPECT_TRUE(buffer.empty());  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty.
  moved.shrink_to_fit();
  EXPECT_EQ(moved.bytes()[1400001], 2);
  EXPECT_EQ(moved.bytes()[0], 7);
}

}  // namespace
