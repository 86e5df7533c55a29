#pragma once

// HTTPS requests through libcurl. Only https is spoken, on the first request
// and on every redirect; certificates and host names are checked against the
// system's trust store; the usual proxy environment variables apply; no time
// limit is set. Each request blocks its calling thread until it ends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lib/byte_buffer.hpp"
#include "platform/lib/error.hpp"

namespace trellis::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string url;
  // Sent as given, in order.
  Headers headers;
  // A CA file trusted in place of the system's store; only tests set it.
  std::string test_ca_file;
};

struct Response {
  long status = 0;
  // The whole body of a status from 200 to 299; for any other status the body
  // is not read.
  ByteBuffer body;
};

// Told the size of each body chunk as it arrives, with the length the response
// announced, if any.
using ChunkObserver = std::function<void(std::size_t chunk, std::optional<std::uint64_t> length)>;

// Sends a GET and gives the final status and body; an error when no answer
// came (connection, TLS, protocol or redirect failure) or the body broke off.
[[nodiscard]] Result<Response> get(const Request& request, const ChunkObserver& on_chunk = {});

// A Content-Length value: visible ASCII or tab only, an optional "+", then
// decimal digits that fit 64 bits; nothing for anything else.
[[nodiscard]] std::optional<std::uint64_t> parse_content_length(std::string_view value);

// The standard reason phrase of `status`; empty for a number without one.
[[nodiscard]] std::string_view reason_phrase(long status);

}  // namespace trellis::http
