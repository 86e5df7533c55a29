#pragma once
// The version a signature's trusted comment names.

#include <string_view>

#include "platform/lib/error.hpp"
#include "platform/services/updater/updater.hpp"

namespace trellis::updater {

// When the tab-separated fields of `trusted_comment` hold one that begins with
// "version:", the first such must name the update's version: equal as
// versions once leading "v"s are removed, or, when either does not read as a
// version, as identical texts. Without such a field this passes unless the
// update requires a signed version.
[[nodiscard]] Status check_signed_version(std::string_view trusted_comment, const AvailableUpdate& update);

}  // namespace trellis::updater
