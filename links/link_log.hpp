#pragma once
// The link log: "links.log" in the application's log directory, one line for
// the start of the program and for each step of every incoming link.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"

namespace brindell {

// Whole seconds since 1970-01-01 UTC, cut toward zero; 0 for earlier times.
[[nodiscard]] std::uint64_t unix_seconds(std::chrono::system_clock::time_point time);

// One line of the log: the time stamp, a blank, the message as it is, a line feed.
[[nodiscard]] std::string links_log_line(std::uint64_t seconds, std::string_view message);

// Appends one line to the log. Every failure is silent and costs only the line.
void append_links_log(const trellis::ApplicationHandle& app, std::string_view message);

}  // namespace brindell
