#include "platform/services/single_instance/wire.hpp"

#include <cstdint>
#include <string>

namespace trellis::single_instance {

namespace {

constexpr std::string_view kMagic = "TRSI";
constexpr std::uint32_t kVersion = 1;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The first sequence of `text` (not empty): its length and whether it is a valid,
// non-NUL scalar value. An invalid sequence's length is its longest prefix that
// could have begun a valid one (at least one byte), so one fault gives one U+FFFD.
struct Sequence {
  std::size_t length;
  bool valid;
};

Sequence first_sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead == 0) return {1, false};
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong forms
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong forms
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return {i, false};
    const unsigned char next = byte(i);
    if (next < low || next > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

void append_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFFU));
  }
}

// Reads the body front to back; every read checks what is left.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  [[nodiscard]] std::size_t remaining() const { return data_.size(); }

  [[nodiscard]] Result<std::uint32_t> u32() {
    if (data_.size() < 4) return fail("the hand-over is truncated");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[i])) << (8 * i);
    }
    data_.remove_prefix(4);
    return value;
  }

  [[nodiscard]] Result<std::string> text() {
    const auto length = u32();
    if (!length) return std::unexpected(length.error());
    if (*length > data_.size()) return fail("the hand-over is truncated");
    const std::string_view bytes = data_.substr(0, *length);
    if (!is_valid_text(bytes)) return fail("the hand-over holds a text that is not valid UTF-8");
    data_.remove_prefix(*length);
    return std::string(bytes);
  }

 private:
  std::string_view data_;
};

}  // namespace

bool is_valid_text(std::string_view text) {
  while (!text.empty()) {
    const Sequence sequence = first_sequence(text);
    if (!sequence.valid) return false;
    text.remove_prefix(sequence.length);
  }
  return true;
}

std::string to_valid_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Sequence sequence = first_sequence(text);
    if (sequence.valid) {
      out.append(text.substr(0, sequence.length));
    } else {
      out.append(kReplacement);
    }
    text.remove_prefix(sequence.length);
  }
  return out;
}

Result<std::string> encode_handover(const Handover& handover) {
  std::string body;
  const auto append_text = [&](std::string_view text) {
    const std::string valid = is_valid_text(text) ? std::string(text) : to_valid_text(text);
    if (valid.size() > kMaxMessageSize) return false;
    append_u32(body, static_cast<std::uint32_t>(valid.size()));
    body.append(valid);
    return body.size() <= kMaxMessageSize - kHeaderSize;
  };
  if (handover.args.size() > kMaxMessageSize / 4) return fail("the hand-over exceeds 1 MiB");
  append_u32(body, static_cast<std::uint32_t>(handover.args.size()));
  for (const std::string& arg : handover.args) {
    if (!append_text(arg)) return fail("the hand-over exceeds 1 MiB");
  }
  if (!append_text(handover.working_directory)) return fail("the hand-over exceeds 1 MiB");

  std::string message;
  message.reserve(kHeaderSize + body.size());
  message.append(kMagic);
  append_u32(message, kVersion);
  append_u32(message, static_cast<std::uint32_t>(body.size()));
  message.append(body);
  return message;
}

Result<std::size_t> body_length(std::string_view header) {
  if (header.size() != kHeaderSize || header.substr(0, kMagic.size()) != kMagic) {
    return fail("not a hand-over message");
  }
  Reader reader(header.substr(kMagic.size()));
  const auto version = reader.u32();
  const auto length = reader.u32();
  if (!version || *version != kVersion) return fail("unknown hand-over version");
  if (!length || *length > kMaxMessageSize - kHeaderSize) return fail("the hand-over exceeds 1 MiB");
  return std::size_t{*length};
}

Result<Handover> decode_body(std::string_view body) {
  Reader reader(body);
  const auto count = reader.u32();
  if (!count) return std::unexpected(count.error());
  // Each argument takes at least its length field.
  if (*count > reader.remaining() / 4) return fail("the hand-over is truncated");
  Handover handover;
  handover.args.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto arg = reader.text();
    if (!arg) return std::unexpected(arg.error());
    handover.args.push_back(std::move(*arg));
  }
  auto directory = reader.text();
  if (!directory) return std::unexpected(directory.error());
  handover.working_directory = std::move(*directory);
  if (reader.remaining() != 0) return fail("the hand-over has trailing bytes");
  return handover;
}

}  // namespace trellis::single_instance
