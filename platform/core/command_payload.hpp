#pragma once
// What a page sends with a command: JSON arguments or a raw byte body.

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/lib/json.hpp"

namespace trellis {

using RawBody = std::vector<std::uint8_t>;
using CommandPayload = std::variant<Json, RawBody>;

}  // namespace trellis
