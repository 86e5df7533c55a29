/*
 * Checks the messages between a page's script and the GTK desktop: how a call is read, how its key
 * is compared, and how a reply is wrapped. The last test covers the rule for when a page's address
 * may change without a new document. The functions are called directly with text and JSON, so no
 * web view is needed.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "platform/gtk/page_bridge.hpp"

namespace {

using trellis::Json;
using namespace trellis::gtk;

TEST(BridgeMessage, IsReadFromItsFourMembers) {
  auto read = read_bridge_message(
      Json::parse(R"({"cmd":"widget_fit","callback":3,"payload":{"height":300},"key":"k"})"), std::nullopt);
  ASSERT_TRUE(read.has_value()) << read.error().message;
  EXPECT_EQ(read->command, "widget_fit");
  EXPECT_EQ(read->key, "k");
  EXPECT_EQ(std::get<Json>(read->payload), Json::parse(R"({"height":300})"));

  // A missing payload and a null one both read as an empty object, so a command can look up its
  // arguments without a special case.
  for (const char* text : {R"({"cmd":"c","key":"k"})", R"({"cmd":"c","key":"k","payload":null})"}) {
    SCOPED_TRACE(text);
    auto empty = read_bridge_message(Json::parse(text), std::nullopt);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(std::get<Json>(empty->payload), Json::object());
  }

  // When a raw body comes along, it replaces the JSON payload, whose {"0":1} is ignored.
  auto bytes = read_bridge_message(Json::parse(R"({"cmd":"c","key":"k","payload":{"0":1}})"),
                                   trellis::RawBody{1, 2, 3});
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::get<trellis::RawBody>(bytes->payload), (trellis::RawBody{1, 2, 3}));
}

TEST(BridgeMessage, WithoutAStringCommandOrKeyIsRefused) {
  for (const char* text : {R"([])", R"("cmd")", R"({"key":"k"})", R"({"cmd":1,"key":"k"})",
                           R"({"cmd":"c"})", R"({"cmd":"c","key":null})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(read_bridge_message(Json::parse(text), std::nullopt).has_value());
  }
}

TEST(BridgeMessage, TheKeyMustBeTheRunsExactly) {
  // The refused keys differ in the last character alone, stop one character short, or are empty.
  EXPECT_TRUE(invoke_key_matches("0123abcd", "0123abcd"));
  EXPECT_FALSE(invoke_key_matches("0123abce", "0123abcd"));
  EXPECT_FALSE(invoke_key_matches("0123abc", "0123abcd"));
  EXPECT_FALSE(invoke_key_matches("", "0123abcd"));
}

TEST(BridgeReply, CarriesTheValueOrThePlainErrorValueInItsEnvelope) {
  EXPECT_EQ(reply_envelope(Json()), R"({"ok":null})");
  EXPECT_EQ(reply_envelope(Json::parse(R"({"a":[1,2]})")), R"({"ok":{"a":[1,2]}})");
  // The error value goes in as it is, here a bare string, not wrapped in a further object.
  EXPECT_EQ(reply_envelope(std::unexpected(Json("Command x not allowed by ACL"))),
            R"({"error":"Command x not allowed by ACL"})");
}

TEST(PageAddress, KeepsItsSchemeAndHostOnlyWithinTheDocumentsOwnHistory) {
  // Path, query and fragment may differ, but the port counts as part of the host, so 8000 and 8001
  // do not match. Letter case counts as well. An address without a host, such as about:blank,
  // matches nothing, not even itself with a fragment.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"http://127.0.0.1:8000/widget", "http://127.0.0.1:8000/widget?a#b", true},
      {"trellis://localhost/", "trellis://localhost/settings", true},
      {"http://127.0.0.1:8000/widget", "http://127.0.0.1:8001/widget", false},
      {"http://127.0.0.1/widget", "https://127.0.0.1/widget", false},
      {"http://evil.example/", "trellis://localhost/", false},
      {"trellis://localhost/", "trellis://LOCALHOST/", false},
      {"about:blank", "about:blank#x", false},
      {"", "http://127.0.0.1/", false},
  };
  for (const auto& [a, b, same] : cases) {
    SCOPED_TRACE(std::string(a) + " " + b);
    EXPECT_EQ(same_scheme_and_host(a, b), same);
  }
}

}  // namespace
