#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acl/permissions.hpp"

namespace trellis::acl {
namespace {

// The tables rely on std::string's ordering being plain byte order.
TEST(ByteOrderedMap, OrdersByBytesWithShorterKeysFirst) {
  const std::vector<std::string> expected{
      "__app-acl__",         "allow-remove",      "allow-remove-at", "allow-set-max-size",
      "allow-set-maximizable", "core",            "core:app",        "z",
      "z\x7f",               "z\x80",             "z\xff"};
  ByteOrderedMap<int> map;
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) map.emplace(*it, 0);
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(map.contains(std::string_view("core:app")));
}

}  // namespace
}  // namespace trellis::acl
