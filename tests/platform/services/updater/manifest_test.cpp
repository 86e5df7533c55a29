/*
 * Covers the steps between a configured endpoint and a release to download: filling variables into
 * the address, listing the platform keys to look for, and reading the manifest with those keys.
 * The key list is ordered, and read_manifest takes the first entry that can be used. A manifest
 * may instead carry one address and signature at its top level, which counts when it has no
 * platforms object.
 */
#include "platform/services/updater/manifest.hpp"

#include <gtest/gtest.h>

#include "platform/lib/json.hpp"

namespace {

using trellis::Json;
using trellis::updater::platform_keys;
using trellis::updater::read_manifest;

TEST(UpdateEndpoint, TheVariablesAreFilledEncodedFormsFirst) {
  const auto version = *trellis::parse_version("1.2.3-rc.1+b.5");
  // The plus sign of the build metadata is written as %2B, because a bare plus in a query is often
  // read as a space.
  EXPECT_EQ(trellis::updater::substitute_endpoint(
                "https://h.example/{{target}}/{{arch}}/{{current_version}}?kind={{bundle_type}}", version,
                "linux", "x86_64", "unknown"),
            "https://h.example/linux/x86_64/1.2.3-rc.1%2Bb.5?kind=unknown");
  // An address that has been through a URL parser may hold its braces as %7B and %7D, so those
  // spellings of the variables are filled as well.
  EXPECT_EQ(trellis::updater::substitute_endpoint(
                "https://h.example/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D/"
                "%7B%7Bbundle_type%7D%7D",
                version, "windows", "x86_64", "nsis"),
            "https://h.example/windows-x86_64/1.2.3-rc.1%2Bb.5/nsis");
  EXPECT_EQ(trellis::updater::substitute_endpoint("https://app.brindell.example/desktop/latest.json", version,
                                                  "linux", "x86_64", "unknown"),
            "https://app.brindell.example/desktop/latest.json");
}

TEST(UpdateManifest, PlatformKeysNameTheKindFirstAndOnlyWhenThereIsOne) {
  EXPECT_EQ(platform_keys("windows", "x86_64", "nsis"),
            (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
  // Without a kind the list has one key; an empty kind must not leave a trailing hyphen such as
  // "linux-x86_64-".
  EXPECT_EQ(platform_keys("linux", "x86_64", std::nullopt), std::vector<std::string>{"linux-x86_64"});
}

TEST(UpdateManifest, TheFirstPlatformKeyWithAnAddressAndASignatureIsUsed) {
  const auto keys = platform_keys("windows", "x86_64", "nsis");
  const Json nsis = {{"url", "https://h.example/nsis.exe"}, {"signature", "nsis-sig"}};
  const Json plain = {{"url", "https://h.example/plain.exe"}, {"signature", "plain-sig"}};
  struct Case {
    const char* what;
    Json platforms;
    const char* url;  // nullptr: the manifest offers nothing.
  };
  // The key with the kind wins when both are usable, but an entry lacking its signature is passed
  // over and does not end the search.
  const Case cases[] = {
      {"both keys", {{"windows-x86_64", plain}, {"windows-x86_64-nsis", nsis}}, "https://h.example/nsis.exe"},
      {"only the shorter key", {{"windows-x86_64", plain}}, "https://h.example/plain.exe"},
      {"the first without a signature", {{"windows-x86_64-nsis", {{"url", "https://h.example/x"}}}, {"windows-x86_64", plain}},
       "https://h.example/plain.exe"},
      {"neither key", {{"linux-x86_64", plain}, {"darwin-aarch64", nsis}}, nullptr},
      {"an empty object", Json::object(), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The top-level address is present in each case and expected in none: once platforms exists,
    // even as an empty object, a miss is an error and not a reason to fall back to top.exe.
    const Json manifest = {{"version", "0.2.0"}, {"platforms", c.platforms},
                           {"url", "https://h.example/top.exe"}, {"signature", "top-sig"}};
    auto release = read_manifest(manifest.dump(), keys);
    if (c.url == nullptr) {
      EXPECT_FALSE(release);
    } else {
      ASSERT_TRUE(release) << release.error().message;
      EXPECT_EQ(release->url, c.url);
    }
  }
}

TEST(UpdateManifest, ItsVersionAndItsOwnAddressAndSignatureAreRead) {
  const std::vector<std::string> keys{"linux-x86_64"};
  // All leading v letters are dropped for the parsed version, while version_text keeps the
  // announced spelling, so "vv0.2.0" yields both forms.
  auto release = read_manifest(
      R"({"version":"vv0.2.0","notes":"n","pub_date":"2026-01-01T00:00:00Z",)"
      R"("url":"https://h.example/i","signature":"sig"})",
      keys);
  ASSERT_TRUE(release) << release.error().message;
  EXPECT_EQ(trellis::format_version(release->version), "0.2.0");
  EXPECT_EQ(release->version_text, "vv0.2.0");
  EXPECT_EQ(release->url, "https://h.example/i");
  EXPECT_EQ(release->signature, "sig");

  // Notes may be left out, as the manifests above show, but a number in their place is an error.
  // In the same way, a platforms list is refused although the top-level address and signature
  // would do. "0.2" fails because a version needs three numbers.
  for (const char* unreadable : {
           R"({"version":"0.2.0","url":"https://h.example/i"})",
           R"({"version":"0.2.0","signature":"sig"})",
           R"({"url":"https://h.example/i","signature":"sig"})",
           R"({"version":2,"url":"https://h.example/i","signature":"sig"})",
           R"({"version":"0.2","url":"https://h.example/i","signature":"sig"})",
           R"({"version":"0.2.0","url":"not a url","signature":"sig"})",
           R"({"version":"0.2.0","notes":1,"url":"https://h.example/i","signature":"sig"})",
           R"({"version":"0.2.0","platforms":[],"url":"https://h.example/i","signature":"sig"})",
           R"(["0.2.0"])",
           "not json",
       }) {
    SCOPED_TRACE(unreadable);
    EXPECT_FALSE(read_manifest(unreadable, keys));
  }
}

}  // namespace
