/*
 * Sorts a scheme string into the kinds that get special treatment and gives the port that a URL of
 * that kind leaves out. Matching is byte for byte, so "HTTP" comes out as not_special.
 */
#include "platform/url/scheme.hpp"

namespace trellis::url {

SchemeKind scheme_kind(std::string_view scheme) {
  // The length picks the candidates, so at most two comparisons run and a nine-letter scheme needs
  // none.
  switch (scheme.size()) {
    case 2:
      if (scheme == "ws") return SchemeKind::ws;
      break;
    case 3:
      if (scheme == "wss") return SchemeKind::wss;
      if (scheme == "ftp") return SchemeKind::ftp;
      break;
    case 4:
      if (scheme == "http") return SchemeKind::http;
      if (scheme == "file") return SchemeKind::file;
      break;
    case 5:
      if (scheme == "https") return SchemeKind::https;
      break;
    default:
      break;
  }
  return SchemeKind::not_special;
}

std::optional<std::uint16_t> default_port(SchemeKind kind) {
  switch (kind) {
    case SchemeKind::http:
    case SchemeKind::ws:
      return 80;
    case SchemeKind::https:
    case SchemeKind::wss:
      return 443;
    case SchemeKind::ftp:
      return 21;
    // With no value here, a caller's comparison with a port number never matches.
    case SchemeKind::file:
    case SchemeKind::not_special:
      break;
  }
  return std::nullopt;
}

}  // namespace trellis::url
