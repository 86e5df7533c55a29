#pragma once
// Requests of a web view on the toolkit's own schemes: the application's
// pages from the embedded assets, and local files within the asset scope.
// Both backends answer them here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/page_setup.hpp"
#include "platform/lib/error.hpp"

namespace trellis {

// Local files are served under "asset://localhost/" and the file's absolute
// path, percent-encoded.
inline constexpr std::string_view kLocalFileScheme = "asset";

struct LocalPage {
  std::vector<std::uint8_t> body;
  std::string mime_type;
};

// The key of an asset path: its components, without empty ones and ".",
// joined by "/" after a leading "/". So "index.html" and "//index.html" both
// name "/index.html".
[[nodiscard]] std::string asset_key(std::string_view path);

// The keys a request path tries, in order: the path (less one trailing "/";
// an empty path stands for "index.html"), then it followed by ".html", then by
// "/index.html", and last "index.html".
[[nodiscard]] std::array<std::string, 4> asset_lookup_keys(std::string_view path);

// The first asset that the lookup keys of `path` name, decompressed.
[[nodiscard]] std::optional<LocalPage> lookup_asset(const EmbeddedAssets& assets,
                                                    std::string_view path);

// The media type served for an asset or file name, by its extension.
[[nodiscard]] std::string_view mime_type_of(std::string_view name);

// Answers a request for `url`: on "trellis://localhost/" by the asset lookup
// of its decoded path, on "asset://localhost/" with the file when its path
// lies in the asset scope. Any other address, an asset that no key names, or
// a file outside the scope or unreadable is an error.
[[nodiscard]] Result<LocalPage> answer_page_request(const PageSetup& page, std::string_view url);

}  // namespace trellis
