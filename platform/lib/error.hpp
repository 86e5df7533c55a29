#pragma once

// The error type of the toolkit and the result aliases built on it.

#include <expected>
#include <string>
#include <type_traits>
#include <utility>

namespace trellis {

// A failure, described in words fit for a log line or an answer to a page.
struct Error {
  std::string message;

  friend bool operator==(const Error&, const Error&) = default;
};

// The text of an error, as it is logged or handed on.
[[nodiscard]] inline std::string describe_error(const Error& error) { return error.message; }

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

// The error value of a failed result, for `return fail("...")`.
[[nodiscard]] inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

// libstdc++ 12 lacks the monadic members of std::expected; these free forms
// cover the common chaining cases.

// Calls `f` with the value of `result` (which returns a Result of its own), or
// passes the error on.
template <class T, class F>
[[nodiscard]] auto and_then(Result<T> result, F&& f) -> std::invoke_result_t<F, T> {
  if (!result) return std::unexpected<Error>(std::move(result.error()));
  return std::forward<F>(f)(std::move(*result));
}

// Maps the value of `result` with `f`, or passes the error on.
template <class T, class F>
[[nodiscard]] auto transform(Result<T> result, F&& f) -> Result<std::invoke_result_t<F, T>> {
  if (!result) return std::unexpected<Error>(std::move(result.error()));
  if constexpr (std::is_void_v<std::invoke_result_t<F, T>>) {
    std::forward<F>(f)(std::move(*result));
    return {};
  } else {
    return std::forward<F>(f)(std::move(*result));
  }
}

}  // namespace trellis
