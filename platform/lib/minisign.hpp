#pragma once

// Verification of minisign signatures (Ed25519) with libsodium.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::minisign {

// The bytes that standard Base64 (with its padding, nothing else around it) spells.
[[nodiscard]] Result<std::string> decode_base64(std::string_view text);

// Verifies `data` against a minisign signature file under a minisign public-key
// file (both as the files' texts) and gives the signature's trusted comment.
// The key's algorithm must be "Ed"; the signature's is "ED" (signed over the
// BLAKE2b-512 hash of the data) or "Ed" (signed over the data itself). The key
// ids must agree, the signature must verify over the data, and the global
// signature over the signature and the trusted comment. Anything else, a
// malformed file included, is an error.
[[nodiscard]] Result<std::string> verify(std::string_view public_key_file,
                                         std::string_view signature_file,
                                         std::span<const std::uint8_t> data);

}  // namespace trellis::minisign
