#include "platform/services/updater/manifest.hpp"

#include <fmt/format.h>

#include "platform/lib/json.hpp"
#include "platform/url/url.hpp"

namespace trellis::updater {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string percent_encode_version(const Version& version) {
  std::string encoded;
  for (const char c : format_version(version)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '+' || byte < 0x20 || byte == 0x7f) {
      encoded += fmt::format("%{:02X}", byte);
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// A member that must be a text when present; null counts as absent.
Result<std::optional<std::string>> optional_text(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return fail(fmt::format("the manifest's \"{}\" is not a text", name));
  return std::optional<std::string>(found->get<std::string>());
}

// The address and signature of `entry`, when it has both as texts.
std::optional<std::pair<std::string, std::string>> download_of(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto url = entry.find("url");
  const auto signature = entry.find("signature");
  if (url == entry.end() || !url->is_string() || signature == entry.end() || !signature->is_string()) {
    return std::nullopt;
  }
  return std::pair(url->get<std::string>(), signature->get<std::string>());
}

}  // namespace

std::string substitute_endpoint(std::string_view endpoint, const Version& current, std::string_view target,
                                std::string_view arch, std::string_view bundle_type) {
  const std::string version = percent_encode_version(current);
  std::string text(endpoint);
  replace_all(text, "%7B%7Bcurrent_version%7D%7D", version);
  replace_all(text, "%7B%7Btarget%7D%7D", target);
  replace_all(text, "%7B%7Barch%7D%7D", arch);
  replace_all(text, "%7B%7Bbundle_type%7D%7D", bundle_type);
  replace_all(text, "{{current_version}}", version);
  replace_all(text, "{{target}}", target);
  replace_all(text, "{{arch}}", arch);
  replace_all(text, "{{bundle_type}}", bundle_type);
  return text;
}

std::vector<std::string> platform_keys(std::string_view target, std::string_view arch,
                                       const std::optional<std::string>& kind) {
  const std::string base = fmt::format("{}-{}", target, arch);
  if (!kind) return {base};
  return {fmt::format("{}-{}", base, *kind), base};
}

std::string_view without_leading_v(std::string_view text) {
  while (text.starts_with('v')) text.remove_prefix(1);
  return text;
}

Result<Release> read_manifest(std::string_view body, const std::vector<std::string>& keys) {
  auto parsed = parse_json(body);
  if (!parsed) return fail("the manifest is not JSON: " + parsed.error().message);
  const Json& manifest = *parsed;
  if (!manifest.is_object()) return fail("the manifest is not a JSON object");

  const auto version = manifest.find("version");
  if (version == manifest.end() || !version->is_string()) return fail("the manifest has no version");
  Release release;
  release.version_text = version->get<std::string>();
  auto read = parse_version(without_leading_v(release.version_text));
  if (!read) return fail("the manifest's version is not a version: " + read.error().message);
  release.version = std::move(*read);
  for (const char* unused : {"notes", "pub_date"}) {
    if (auto text = optional_text(manifest, unused); !text) return std::unexpected(text.error());
  }

  std::optional<std::pair<std::string, std::string>> download;
  if (const auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
    if (!platforms->is_object()) return fail("the manifest's \"platforms\" is not an object");
    for (const std::string& key : keys) {
      if (const auto entry = platforms->find(key); entry != platforms->end()) {
        if ((download = download_of(*entry))) break;
      }
    }
    if (!download) return fail("the manifest offers nothing for " + keys.front());
  } else {
    download = download_of(manifest);
    if (!download) return fail("the manifest has no installer address and signature");
  }
  auto url = url::parse_url(download->first);
  if (!url) return fail("the installer address is not a URL: " + url.error().reason);
  release.url = url->href();
  release.signature = std::move(download->second);
  return release;
}

}  // namespace trellis::updater
