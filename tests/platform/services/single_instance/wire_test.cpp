/*
 * Encodes handovers, takes the resulting messages apart again, and feeds the decoders hand-built
 * bytes. A message is a header of tag, version and body length, followed by a body with an
 * argument count, the arguments and the working directory, each text behind its length. The u32
 * and text helpers build these pieces independently of the encoder, so a mistake shared by encoder
 * and decoder can still show up against them.
 */
#include "platform/services/single_instance/wire.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace trellis::single_instance {
namespace {

// Appends the lowest byte first, so 8 becomes the bytes 08 00 00 00 on a host of either byte
// order.
std::string u32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFFU));
  return out;
}

// The prefix counts bytes, not characters, and nothing is checked here, so the tables below can
// wrap faulty UTF-8 in a correct length.
std::string text(std::string_view bytes) { return u32(static_cast<std::uint32_t>(bytes.size())) + std::string(bytes); }

// Reads in two steps, header then body. The size subtraction relies on body_length having refused
// a header that is too short; otherwise the unsigned result would wrap.
Result<Handover> decode_message(std::string_view message) {
  const auto length = body_length(message.substr(0, kHeaderSize));
  if (!length) return std::unexpected(length.error());
  if (message.size() - kHeaderSize != *length) return fail("length mismatch");
  return decode_body(message.substr(kHeaderSize));
}

TEST(HandoverWire, RoundTripKeepsEveryText) {
  // The empty argument must come back as an entry of its own, and the other texts mix sequences of
  // two, three and four bytes.
  const Handover handover{{"/usr/bin/brindell", "brindell://auth?th=abc", "", "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"},
                          "/home/user/\xE6\x96\x87"};
  const auto message = encode_handover(handover);
  ASSERT_TRUE(message.has_value()) << message.error().message;
  const auto decoded = decode_message(*message);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(*decoded, handover);

  const auto empty = encode_handover(Handover{});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(decode_message(*empty), Handover{});
}

// Texts are repaired where they enter the program; the wire refuses what the
// running instance would refuse.
TEST(HandoverWire, SenderRefusesFaultyTexts) {
  // The literal is split after \xFF because the b would otherwise be read as another hex digit.
  // The explicit length 3 keeps the NUL, where a plain literal would end.
  for (const std::string& faulty : {std::string("a\xFF" "b"), std::string("\xE2\x82"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(encode_handover(Handover{{faulty}, ""}).has_value()) << testing::PrintToString(faulty);
    EXPECT_FALSE(encode_handover(Handover{{}, faulty}).has_value()) << testing::PrintToString(faulty);
  }
}

TEST(HandoverWire, TooLargeHandoverIsRefused) {
  EXPECT_FALSE(encode_handover(Handover{{std::string(kMaxMessageSize, 'x')}, ""}).has_value());
  // Each argument costs 4 bytes of length and 4 of text, so the arguments alone about fill the
  // limit; a size check that forgot the length prefixes would count just half.
  EXPECT_FALSE(encode_handover(Handover{std::vector<std::string>(kMaxMessageSize / 8, "1234"), ""}).has_value());
  // Header, count and two lengths leave this much for one argument.
  const std::size_t room = kMaxMessageSize - kHeaderSize - 12;
  EXPECT_TRUE(encode_handover(Handover{{std::string(room, 'x')}, ""}).has_value());
  EXPECT_FALSE(encode_handover(Handover{{std::string(room + 1, 'x')}, ""}).has_value());
}

TEST(HandoverWire, MalformedHeadersAreRejected) {
  const std::string cases[] = {
      "",
      "TRSI" + u32(1),                                   // short
      "XXXX" + u32(1) + u32(8),                          // magic
      "TRSI" + u32(2) + u32(8),                          // version
      "TRSI" + u32(1) + u32(kMaxMessageSize - kHeaderSize + 1),
      "TRSI" + u32(1) + u32(0xFFFFFFFF),
  };
  for (const std::string& header : cases) EXPECT_FALSE(body_length(header).has_value()) << header.size();
  // The largest permitted body passes while the table's value one above it fails, which pins the
  // limit exactly.
  EXPECT_EQ(body_length("TRSI" + u32(1) + u32(kMaxMessageSize - kHeaderSize)), kMaxMessageSize - kHeaderSize);
}

TEST(HandoverWire, MalformedBodiesAreRejected) {
  // The UTF-8 cases have correct counts and lengths, so the text itself is the reason for refusal.
  // In the case with length 10, just 7 bytes follow: "abc" and the 4-byte length of the empty
  // directory.
  const std::string cases[] = {
      "",
      u32(1),                                            // count without arguments
      u32(0),                                            // no working directory
      u32(1) + text("abc"),                              // no working directory
      u32(1) + u32(10) + "abc" + text(""),               // argument longer than the body
      u32(0xFFFFFFFF) + text(""),                        // count beyond the body
      u32(0) + text("") + "x",                           // trailing byte
      u32(1) + text("\x80") + text(""),                  // lone continuation byte
      u32(1) + text("\xC0\xAF") + text(""),              // overlong
      u32(1) + text("\xED\xA0\x80") + text(""),          // surrogate
      u32(1) + text("\xF4\x90\x80\x80") + text(""),      // beyond U+10FFFF
      u32(1) + text("\xE2\x82") + text(""),              // truncated sequence
      u32(1) + text(std::string("a\0b", 3)) + text(""),  // NUL
      u32(0) + text("\xFF"),                             // faulty working directory
  };
  for (const std::string& body : cases) EXPECT_FALSE(decode_body(body).has_value()) << testing::PrintToString(body);
}

}  // namespace
}  // namespace trellis::single_instance
