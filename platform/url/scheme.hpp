#pragma once
// The special schemes and their default ports.

#include <cstdint>
#include <optional>
#include <string_view>

namespace trellis::url {

enum class SchemeKind : std::uint8_t { not_special, http, https, ws, wss, ftp, file };

// The kind of an already lower-cased scheme.
[[nodiscard]] SchemeKind scheme_kind(std::string_view scheme);

[[nodiscard]] inline bool is_special(SchemeKind kind) { return kind != SchemeKind::not_special; }

// The scheme's default port, or nothing (non-special schemes and "file").
[[nodiscard]] std::optional<std::uint16_t> default_port(SchemeKind kind);

}  // namespace trellis::url
