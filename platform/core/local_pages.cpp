#include "platform/core/local_pages.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "platform/acl/glob.hpp"
#include "platform/acl/page_origin.hpp"
#include "platform/core/context.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/url.hpp"

namespace trellis {

namespace {

constexpr std::string_view kIndex = "index.html";

Result<LocalPage> answer_asset_request(const PageSetup& page, const std::string& path) {
  if (!page.assets) return fail("the application serves no pages of its own");
  auto found = lookup_asset(*page.assets, path);
  if (!found) return fail(fmt::format("no page of the application at \"{}\"", path));
  return std::move(*found);
}

bool in_scope(const std::vector<std::string>& scope, const std::string& path) {
  for (const auto& text : scope) {
    auto pattern = acl::compile_glob_pattern(text);
    if (pattern && pattern->matches(path)) return true;
  }
  return false;
}

Result<LocalPage> answer_file_request(const PageSetup& page, const std::string& path) {
  // The address's path is "/" and then the file's own absolute path. A NUL
  // would end the path early for the system.
  if (path.empty() || path.find('\0') != std::string::npos) {
    return fail("a local file is named by its absolute path");
  }
  const std::filesystem::path file(path.substr(1));
  if (!file.is_absolute()) return fail("a local file is named by its absolute path");
  // Links and ".." resolved first, so that neither can lead out of the scope.
  std::error_code error;
  const auto resolved = std::filesystem::weakly_canonical(file, error);
  if (error || !in_scope(page.asset_scope, resolved.string())) {
    return fail(fmt::format("\"{}\" is outside the asset scope", file.string()));
  }
  if (!std::filesystem::is_regular_file(resolved, error)) {
    return fail(fmt::format("\"{}\" is no file", file.string()));
  }
  std::ifstream in(resolved, std::ios::binary);
  std::vector<std::uint8_t> body{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  if (in.bad()) return fail(fmt::format("\"{}\" cannot be read", file.string()));
  return LocalPage{std::move(body), std::string(mime_type_of(resolved.filename().string()))};
}

}  // namespace

std::string asset_key(std::string_view path) {
  std::string key;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto component = path.substr(0, slash);
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return key.empty() ? "/" : key;
}

std::array<std::string, 4> asset_lookup_keys(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::string base = path.empty() ? std::string(kIndex) : std::string(path);
  return {asset_key(base), asset_key(base + ".html"), asset_key(base + "/index.html"),
          asset_key(kIndex)};
}

std::optional<LocalPage> lookup_asset(const EmbeddedAssets& assets, std::string_view path) {
  for (const auto& key : asset_lookup_keys(path)) {
    if (auto bytes = assets.get(key)) {
      return LocalPage{std::move(*bytes), std::string(mime_type_of(key))};
    }
  }
  return std::nullopt;
}

std::string_view mime_type_of(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html"},       {".js", "text/javascript"}, {".css", "text/css"},
      {".json", "application/json"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
      {".ico", "image/x-icon"},     {".txt", "text/plain"},
  };
  for (const auto& [extension, type] : kTypes) {
    if (name.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

Result<LocalPage> answer_page_request(const PageSetup& page, std::string_view url) {
  auto parsed = url::parse_url(url);
  if (!parsed || parsed->hostname() != acl::kPageHost) {
    return fail(fmt::format("\"{}\" is no address of the toolkit's own schemes", url));
  }
  const std::string path = url::percent_decode(parsed->pathname());
  if (parsed->scheme() == acl::kPageScheme) return answer_asset_request(page, path);
  if (parsed->scheme() == kLocalFileScheme) return answer_file_request(page, path);
  return fail(fmt::format("\"{}\" is no address of the toolkit's own schemes", url));
}

}  // namespace trellis
