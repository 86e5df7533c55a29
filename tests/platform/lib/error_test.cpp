/*
 * Checks that and_then and transform pass a value on and hand through the first error, with half
 * as a step that fails on odd input.
 */
#include "platform/lib/error.hpp"

#include <string>

#include <gtest/gtest.h>

namespace trellis {
namespace {

Result<int> half(int value) {
  if (value % 2 != 0) return fail("odd");
  return value / 2;
}

TEST(ErrorTest, ChainingStopsAtTheFirstError) {
  EXPECT_EQ(and_then(half(8), half), Result<int>(2));
  // half(6) gives 3, so the second step fails here; with half(3) the first one does.
  EXPECT_EQ(and_then(half(6), half).error(), Error{"odd"});
  EXPECT_EQ(and_then(half(3), half).error(), Error{"odd"});

  const auto text = transform(half(4), [](int value) { return std::to_string(value); });
  EXPECT_EQ(text, Result<std::string>("2"));
  EXPECT_EQ(transform(half(5), [](int value) { return value + 1; }).error().message, "odd");
}

TEST(ErrorTest, DescribeGivesTheMessage) { EXPECT_EQ(describe_error(Error{"no widget"}), "no widget"); }

}  // namespace
}  // namespace trellis
