#pragma once

// The hand-over message on the instance socket.
//
// A 12-byte header (the magic "TRSI", a version, the body length), then the body:
// the argument count, each argument as a length and its bytes, and the working
// directory as a length and its bytes. Every number is a little-endian u32, the
// whole message is at most 1 MiB, and every text is UTF-8 without NUL bytes.
// The running instance answers a delivered message with one acknowledgement byte.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"
#include "platform/services/single_instance/handover.hpp"

namespace trellis::single_instance {

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kMaxMessageSize = std::size_t{1} << 20;
inline constexpr char kAcknowledgement = '\x06';

// The whole message for `handover`. Fails when a text is not valid UTF-8 or
// holds a NUL byte (the launch's texts are repaired where they enter the
// program), and when the message would exceed the size limit.
[[nodiscard]] Result<std::string> encode_handover(const Handover& handover);

// The body length that a received header announces, or an error when the header
// is not ours or announces more than the limit.
[[nodiscard]] Result<std::size_t> body_length(std::string_view header);

// The hand-over in a received body, or an error when it is not well formed.
[[nodiscard]] Result<Handover> decode_body(std::string_view body);

// Whether `text` is valid UTF-8 without NUL bytes.
[[nodiscard]] bool is_valid_text(std::string_view text);

}  // namespace trellis::single_instance
