#include <gtest/gtest.h>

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

  for (const char* text : {R"({"cmd":"c","key":"k"})", R"({"cmd":"c","key":"k","payload":null})"}) {
    SCOPED_TRACE(text);
    auto empty = read_bridge_message(Json::parse(text), std::nullopt);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(std::get<Json>(empty->payload), Json::object());
  }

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
  EXPECT_TRUE(invoke_key_matches("0123abcd", "0123abcd"));
  EXPECT_FALSE(invoke_key_matches("0123abce", "0123abcd"));
  EXPECT_FALSE(invoke_key_matches("0123abc", "0123abcd"));
  EXPECT_FALSE(invoke_key_matches("", "0123abcd"));
}

TEST(BridgeReply, CarriesTheValueOrThePlainErrorValueInItsEnvelope) {
  EXPECT_EQ(reply_envelope(Json()), R"({"ok":null})");
  EXPECT_EQ(reply_envelope(Json::parse(R"({"a":[1,2]})")), R"({"ok":{"a":[1,2]}})");
  EXPECT_EQ(reply_envelope(std::unexpected(Json("Command x not allowed by ACL"))),
            R"({"error":"Command x not allowed by ACL"})");
}

TEST(BridgePrologue, HandsThePageItsKeyLabelAndPattern) {
  EXPECT_EQ(bridge_prologue("00ff", "widget", "brownfield"),
            R"(window.__TRELLIS_INIT__ = {"key":"00ff","label":"widget","pattern":"brownfield"};)");
  EXPECT_EQ(bridge_prologue("a\"b", "w", "p"),
            R"(window.__TRELLIS_INIT__ = {"key":"a\"b","label":"w","pattern":"p"};)");
}

TEST(EventDelivery, CallsTheBridgesEntryPointWithTheEvent) {
  auto script = event_delivery_script("widget-hover", R"({"inside":true,"x":3,"y":-2})", std::nullopt);
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(*script,
            "window.__TRELLIS_BRIDGE__ && window.__TRELLIS_BRIDGE__.deliver(null, "
            R"({"event":"widget-hover","id":0,"payload":{"inside":true,"x":3,"y":-2}});)");
  auto listened = event_delivery_script("e", "null", PageListener{7, 12});
  ASSERT_TRUE(listened.has_value());
  EXPECT_EQ(*listened, "window.__TRELLIS_BRIDGE__ && window.__TRELLIS_BRIDGE__.deliver(7, "
                       R"({"event":"e","id":12,"payload":null});)");
  // No text of the event leaves its string literal.
  auto quoted = event_delivery_script("a\"); alert(1); (\"", R"("x")", std::nullopt);
  ASSERT_TRUE(quoted.has_value());
  EXPECT_NE(quoted->find(R"("event":"a\"); alert(1); (\"")"), std::string::npos) << *quoted;
  EXPECT_FALSE(event_delivery_script("e", "{not json", std::nullopt).has_value());
}

}  // namespace
