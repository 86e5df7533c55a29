/*
 * Checks the JSON helpers in both directions: writing values compactly, indented or as a quoted
 * string, and parsing text into a result that carries an error. Json sorts its keys while
 * OrderedJson keeps insertion order, so the expected texts depend on the type used. The writers
 * replace invalid UTF-8, whereas the parser refuses it.
 */
#include "platform/lib/json.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace trellis {
namespace {

using namespace std::string_literals;

TEST(JsonTest, ObjectKeysSortByteWise) {
  Json object = Json::object();
  // This key starts with byte 0xC3, above all ASCII, so it is written last; "Z" (0x5A) comes
  // before "a" (0x61).
  object["\xc3\xa9"] = 3;
  object["a"] = 2;
  object["Z"] = 1;
  EXPECT_EQ(to_compact_json(object), "{\"Z\":1,\"a\":2,\"\xc3\xa9\":3}");
}

TEST(JsonTest, OrderedObjectsKeepInsertionOrder) {
  OrderedJson object = OrderedJson::object();
  object["b"] = 1;
  object["a"] = OrderedJson::array({true, nullptr});
  EXPECT_EQ(to_compact_json(object), R"({"b":1,"a":[true,null]})");
  EXPECT_EQ(to_pretty_json(object, 2), "{\n  \"b\": 1,\n  \"a\": [\n    true,\n    null\n  ]\n}");
}

TEST(JsonTest, BuildObjectSetsOneMember) {
  const Json first = build_json_object(Json(), "x", 1);
  EXPECT_EQ(to_compact_json(first), R"({"x":1})");
  const Json second = build_json_object(first, "w", "v");
  EXPECT_EQ(to_compact_json(second), R"({"w":"v","x":1})");
  // A null value is stored as a member and does not remove the key.
  EXPECT_EQ(to_compact_json(build_json_object(second, "x", nullptr)), R"({"w":"v","x":null})");
  // A base that is not an object is dropped: the array's 1 does not appear in the result.
  EXPECT_EQ(to_compact_json(build_json_object(Json::array({1}), "k", 2)), R"({"k":2})");
}

TEST(JsonTest, QuoteEscapesOnlyWhatItMust) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // The s suffix keeps the text after a leading zero byte. Literals are split after some escapes
  // because a following a or b would be read as another hex digit.
  const Case cases[] = {
      {"", R"("")"},
      {"plain / text", R"("plain / text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\0\x01\x1f"s, R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"caf\xc3\xa9 \xf0\x9f\x8c\x85", "\"caf\xc3\xa9 \xf0\x9f\x8c\x85\""},
      {"</script>", R"("</script>")"},
      // Invalid UTF-8: a stray byte, a cut-off sequence inside and at the end.
      {"a\xff" "b", "\"a\xef\xbf\xbd" "b\""},
      {"\xe2\x82" "a", "\"\xef\xbf\xbd" "a\""},
      {"x\xc3", "\"x\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_quote(c.text), c.quoted) << c.quoted;
}

TEST(JsonTest, WritersReplaceInvalidUtf8) {
  const Json value = {{"k", "bad\xc0"}};
  EXPECT_EQ(to_compact_json(value), "{\"k\":\"bad\xef\xbf\xbd\"}");
  EXPECT_EQ(to_pretty_json(OrderedJson("\xff"), 1), "\"\xef\xbf\xbd\"");
}

TEST(JsonTest, ParsesValidDocuments) {
  const auto parsed = parse_json(R"( {"b":[1,2.5,"\u00e9"],"a":null} )");
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message;
  EXPECT_EQ(to_compact_json(*parsed), "{\"a\":null,\"b\":[1,2.5,\"\xc3\xa9\"]}");
}

TEST(JsonTest, RejectsInvalidDocumentsWithoutThrowing) {
  const std::string_view bad[] = {
      "", "{", "[1,]", "{\"a\":1} x", "nul", "\"\xff\"", "\"\\ud800\"", "1e999", "{'a':1}",
  };
  for (std::string_view text : bad) {
    const auto parsed = parse_json(text);
    EXPECT_FALSE(parsed.has_value()) << text;
    if (!parsed) {
      EXPECT_FALSE(parsed.error().message.empty());
    }
  }
}

}  // namespace
}  // namespace trellis
