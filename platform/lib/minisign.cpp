/*
 * Checks minisign signatures with libsodium. verify parses the key and signature files, requires
 * their key ids to agree, then checks one signature over the data and a second, global one over
 * the first signature and the trusted comment. The comment is returned only after both checks
 * pass, so a caller never receives unsigned text. Line counts and decoded lengths are tested
 * before a record is sliced, and the first failure ends the work with an Error.
 */
#include "platform/lib/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace trellis::minisign {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::size_t kKeyIdSize = 8;

using KeyId = std::array<std::uint8_t, kKeyIdSize>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
  // True when the signature covers a hash of the data instead of the data itself.
  bool prehashed = false;
  KeyId key_id{};
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  std::string trusted_comment;
  // Covers signature followed by trusted_comment, which ties the comment to this one signature.
  std::array<std::uint8_t, crypto_sign_BYTES> global_signature{};
};

// The file's lines, each without its line feed and a carriage return before it.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The views point into text, which must outlive them. A final line feed adds no empty line:
  // "a\nb\n" gives two lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line feed, end is npos and substr takes all that is left.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The Base64 `text` decoded into exactly `size` bytes.
Result<std::string> decode_exactly(std::string_view text, std::size_t size, std::string_view what) {
  auto decoded = decode_base64(text);
  if (!decoded) return fail(std::string(what) + " is not Base64");
  if (decoded->size() != size) return fail(std::string(what) + " has the wrong length");
  return decoded;
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& target, std::string_view bytes) {
  // Reads N bytes whatever the size of the view, so callers must pass at least that many; the
  // exact lengths from decode_exactly ensure it.
  std::memcpy(target.data(), bytes.data(), N);
}

Result<PublicKey> read_public_key(std::string_view file) {
  const auto lines = split_lines(file);
  if (lines.size() < 2) return fail("the public key lacks a line");
  if (!lines[0].starts_with(kUntrusted)) return fail("the public key's first line is not a comment");
  // The record is a 2-byte algorithm mark, the 8-byte key id and the 32-byte key, 42 bytes in all.
  auto record = decode_exactly(lines[1], 2 + kKeyIdSize + crypto_sign_PUBLICKEYBYTES, "the public key");
  if (!record) return std::unexpected(record.error());
  const std::string_view bytes = *record;
  if (bytes.substr(0, 2) != "Ed") return fail("the public key's algorithm is not Ed25519");
  PublicKey key;
  copy_into(key.key_id, bytes.substr(2, kKeyIdSize));
  copy_into(key.key, bytes.substr(2 + kKeyIdSize));
  return key;
}

Result<Signature> read_signature(std::string_view file) {
  const auto lines = split_lines(file);
  if (lines.size() < 4) return fail("the signature lacks a line");
  if (!lines[0].starts_with(kUntrusted)) return fail("the signature's first line is not a comment");
  // Laid out like the key's record, but with a 64-byte signature at the end: 74 bytes.
  auto record = decode_exactly(lines[1], 2 + kKeyIdSize + crypto_sign_BYTES, "the signature");
  if (!record) return std::unexpected(record.error());
  if (!lines[2].starts_with(kTrusted)) return fail("the signature has no trusted comment");
  auto global = decode_exactly(lines[3], crypto_sign_BYTES, "the global signature");
  if (!global) return std::unexpected(global.error());

  const std::string_view bytes = *record;
  Signature signature;
  // Only the case of the second letter tells the two kinds apart: "ED" signs a hash, "Ed" the
  // data.
  if (bytes.substr(0, 2) == "ED") {
    signature.prehashed = true;
  } else if (bytes.substr(0, 2) != "Ed") {
    return fail("the signature's algorithm is unknown");
  }
  copy_into(signature.key_id, bytes.substr(2, kKeyIdSize));
  copy_into(signature.signature, bytes.substr(2 + kKeyIdSize));
  // Stored without its prefix, because the global signature covers only the text after it.
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  copy_into(signature.global_signature, *global);
  return signature;
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  if (sodium_init() < 0) return fail("libsodium cannot be initialised");
  // Four characters give three bytes; the extra 3 cover a last incomplete group and keep the
  // buffer from being empty. Ten characters reserve 9 bytes, and the resize below cuts to the real
  // length.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium_base642bin stops at the first character it cannot decode and may
  // still report success, so end is compared with the end of the text. No characters are set to be
  // ignored, so a line break is refused too.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return fail("the text is not Base64");
  }
  bytes.resize(length);
  return bytes;
}

Result<std::string> verify(std::string_view public_key_file, std::string_view signature_file,
                           std::span<const std::uint8_t> data) {
  // Gives 1 when the library is already set up, so only a negative result is a failure and
  // repeated calls do no harm.
  if (sodium_init() < 0) return fail("libsodium cannot be initialised");
  auto key = read_public_key(public_key_file);
  if (!key) return std::unexpected(key.error());
  auto signature = read_signature(signature_file);
  if (!signature) return std::unexpected(signature.error());
  // Gives a clearer message for a mismatched key; the signature checks below are what decides.
  if (key->key_id != signature->key_id) return fail("the signature was made with another key");

  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  std::span<const std::uint8_t> message = data;
  if (signature->prehashed) {
    // message then views hash, which therefore has to live until the check below is done.
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    message = hash;
  }
  if (crypto_sign_verify_detached(signature->signature.data(), message.data(), message.size(),
                                  key->key.data()) != 0) {
    return fail("the signature does not match the data");
  }

  // Rebuilds the exact bytes that were signed: the 64 raw signature bytes, then the comment, with
  // nothing between them.
  std::vector<std::uint8_t> global_message(signature->signature.begin(), signature->signature.end());
  global_message.insert(global_message.end(), signature->trusted_comment.begin(),
                        signature->trusted_comment.end());
  if (crypto_sign_verify_detached(signature->global_signature.data(), global_message.data(),
                                  global_message.size(), key->key.data()) != 0) {
    return fail("the trusted comment does not match its signature");
  }
  // The explicit move is needed, as a member of a local object would otherwise be copied on
  // return.
  return std::move(signature->trusted_comment);
}

}  // namespace trellis::minisign
