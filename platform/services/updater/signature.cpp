/*
 * Checks a downloaded update in two stages: the minisign signature over its bytes first, then the
 * version named in the signature's trusted comment. That comment is the result of
 * minisign::verify, so the version check never sees one from a signature that did not verify.
 */
#include "platform/services/updater/signature.hpp"

#include <optional>

#include "platform/lib/minisign.hpp"
#include "platform/services/updater/manifest.hpp"

namespace trellis {

namespace updater {

namespace {

constexpr std::string_view kVersionField = "version:";

// Goes through the fields from left to right without copying, so the result is a view into the
// caller's text and must not outlive it. For "a:1", a tab and "version:v1.2.0", the first pass
// drops "a:1" with its tab and the second returns "v1.2.0". A bare "version:" returns an empty
// view, which still counts as a named version.
std::optional<std::string_view> signed_version_of(std::string_view comment) {
  while (true) {
    const std::size_t tab = comment.find('\t');
    const std::string_view field = comment.substr(0, tab);
    if (field.starts_with(kVersionField)) return field.substr(kVersionField.size());
    if (tab == std::string_view::npos) return std::nullopt;
    comment.remove_prefix(tab + 1);
  }
}

}  // namespace

Status check_signed_version(std::string_view trusted_comment, const AvailableUpdate& update) {
  const auto signed_version = signed_version_of(trusted_comment);
  if (!signed_version) {
    if (update.signed_version == SignedVersion::required) return fail("the signature names no version");
    return {};
  }
  auto signed_read = parse_version(without_leading_v(*signed_version));
  auto announced_read = parse_version(without_leading_v(update.version_text));
  // With "v1.2.0" signed and "1.2.0" announced, both parse and are equal; as texts they would
  // differ.
  const bool same = signed_read && announced_read ? *signed_read == *announced_read
                                                  : *signed_version == update.version_text;
  if (!same) return fail("the signature is for another version");
  return {};
}

}  // namespace updater

Status verify_update_signature(const AvailableUpdate& update, std::span<const std::uint8_t> bytes) {
  auto key = minisign::decode_base64(update.public_key);
  if (!key) return fail("the update's public key is not Base64");
  auto signature = minisign::decode_base64(update.signature);
  if (!signature) return fail("the update's signature is not Base64");
  auto comment = minisign::verify(*key, *signature, bytes);
  if (!comment) return std::unexpected(std::move(comment.error()));
  return updater::check_signed_version(*comment, update);
}

}  // namespace trellis
