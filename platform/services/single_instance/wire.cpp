#include "platform/services/single_instance/wire.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/lib/utf8.hpp"

namespace trellis::single_instance {

namespace {

constexpr std::string_view kMagic = "TRSI";
constexpr std::uint32_t kVersion = 1;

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
  return text.find('\0') == std::string_view::npos && is_valid_utf8(text);
}

Result<std::string> encode_handover(const Handover& handover) {
  std::string body;
  const auto append_text = [&](std::string_view text) {
    if (text.size() > kMaxMessageSize) return false;
    append_u32(body, static_cast<std::uint32_t>(text.size()));
    body.append(text);
    return body.size() <= kMaxMessageSize - kHeaderSize;
  };
  // The texts were made valid where they entered the program; one that is not
  // would be refused by the running instance.
  if (!std::ranges::all_of(handover.args, is_valid_text) || !is_valid_text(handover.working_directory)) {
    return fail("the hand-over holds a text that is not valid UTF-8");
  }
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
