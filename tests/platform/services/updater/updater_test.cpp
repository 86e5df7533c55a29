/*
 * Runs the updater against a local HTTPS server: check_for_update fetches a manifest and may yield
 * an update, and download_update fetches the installer and verifies it. The fixture sets the
 * routes, signs installers with a test key and trusts the server's certificate through its CA
 * file. The check passes the signature on without verifying it, so updates with bad signatures can
 * be obtained first and must then fail in the download. The signed version and the error text for
 * a status are also tested directly, without a server.
 */
#include "platform/services/updater/updater.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/lib/minisign.hpp"
#include "platform/services/updater/manifest.hpp"
#include "platform/services/updater/request.hpp"
#include "platform/services/updater/signature.hpp"
#include "tests/support/files.hpp"
#include "tests/support/update_server.hpp"

namespace {

using brindell::testing::UpdateServer;
using trellis::Json;

// Copies the bytes into a string so that they can be compared with the installer text.
std::string text_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The server belongs to the fixture, so each test begins with its own routes and request log.
class Updater : public ::testing::Test {
 protected:
  // Set before any thread starts; requests to the test server bypass any proxy.
  void SetUp() override { ::setenv("NO_PROXY", "127.0.0.1,localhost", 1); }

  // The running version is 0.1.6, which the versions in the tests are chosen around. Changes are
  // merged over the base settings, and a new endpoints list replaces the server's address. A
  // failed build makes value() throw, which ends the test at once.
  trellis::Updater updater(const Json& changes = Json::object()) const {
    trellis::UpdaterBuilder builder;
    builder.settings = {{"endpoints", {server_.url("/latest.json")}},
                        {"pubkey", brindell::testing::test_public_key()},
                        {"windows", {{"installMode", "passive"}}}};
    builder.settings.merge_patch(changes);
    builder.current_version = *trellis::parse_version("0.1.6");
    builder.product_name = "Brindell";
    builder.identifier = "com.brindell.test";
    builder.test_ca_file = server_.ca_file().string();
    return trellis::build_updater(std::move(builder)).value();
  }

  // Serves `manifest` as the manifest.
  void serve_manifest(const Json& manifest, int status = 200) const {
    // The body is sent along with error statuses too, so a refusal there comes from the status and
    // not from a missing manifest.
    server_.set_routes({{"/latest.json", {{"status", status}, {"body", manifest.dump()}}}});
  }

  // Serves a manifest offering `installer` for this platform, signed as `signature` says.
  trellis::AvailableUpdate offered(const std::string& installer, const std::string& signature,
                                   const char* version = "0.2.0") const {
    // The file has to exist before the routes name it, and it stays in the server's directory for
    // tests that later serve it under other routes.
    brindell::testing::write_file(server_.dir() / "installer", installer);
    server_.set_routes(
        {{"/latest.json",
          {{"body", Json{{"version", version},
                         {"platforms", {{"linux-x86_64", {{"url", server_.url("/installer")}, {"signature", signature}}}}}}
                        .dump()}}},
         {"/installer", {{"file", (server_.dir() / "installer").string()}}}});
    // The first value() unwraps the result and the second the optional update; either throws if
    // the version given is not offered, so callers need one greater than 0.1.6.
    auto update = trellis::check_for_update(updater());
    return std::move(update.value().value());
  }

  // Writes to a file other than the one being served, so a test can sign bytes that differ from
  // those the server delivers. The comment becomes the trusted comment, where the signed version
  // is looked for.
  std::string sign(const std::string& installer, std::string_view comment,
                   brindell::testing::SignatureKind kind = brindell::testing::SignatureKind::prehashed) const {
    brindell::testing::write_file(server_.dir() / "signed", installer);
    return brindell::testing::sign_file(server_.dir() / "signed", comment, brindell::testing::test_secret_key(),
                                        kind);
  }

  static trellis::Result<trellis::ByteBuffer> download(const trellis::AvailableUpdate& update) {
    return trellis::download_update(update, {}, {});
  }

  UpdateServer server_;
};

TEST_F(Updater, OnlyAGreaterVersionIsAnUpdate) {
  const Json entry = {{"url", "https://127.0.0.1/i"}, {"signature", "sig"}};
  struct Case {
    const char* what;
    int status;
    Json manifest;
    Json settings;
    const char* update;  // The version offered, or nullptr for none.
  };
  // Build metadata counts here: 0.1.6+x is greater than 0.1.6, although semantic versioning gives
  // both the same precedence. A pre-release such as 0.1.6-rc.1 ranks below 0.1.6 and is not
  // offered.
  const Case cases[] = {
      {"status 204", 204, Json::object(), Json::object(), nullptr},
      {"the running version", 200, {{"version", "0.1.6"}, {"platforms", {{"linux-x86_64", entry}}}}, Json::object(),
       nullptr},
      {"a lower version", 200, {{"version", "0.1.5"}, {"platforms", {{"linux-x86_64", entry}}}}, Json::object(),
       nullptr},
      {"a pre-release of the running one", 200, {{"version", "0.1.6-rc.1"}, {"url", "https://h.example/i"},
       {"signature", "s"}}, Json::object(), nullptr},
      {"a greater one with a leading v", 200, {{"version", "v0.2.0"}, {"platforms", {{"linux-x86_64", entry}}}},
       Json::object(), "0.2.0"},
      {"build metadata only", 200, {{"version", "0.1.6+x"}, {"platforms", {{"linux-x86_64", entry}}}},
       Json::object(), "0.1.6+x"},
      {"a lower one, downgrades allowed", 200, {{"version", "0.1.5"}, {"url", "https://h.example/i"},
       {"signature", "s"}}, {{"allowDowngrades", true}}, "0.1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    serve_manifest(c.manifest, c.status);
    auto update = trellis::check_for_update(updater(c.settings));
    // Having no update is a success with an empty optional; an error is kept for a check that
    // could not be completed.
    ASSERT_TRUE(update) << update.error().message;
    if (c.update == nullptr) {
      EXPECT_FALSE(*update);
    } else {
      ASSERT_TRUE(*update);
      EXPECT_EQ(trellis::format_version((*update)->version), c.update);
      // The parsed version loses the leading v, but version_text must stay as announced, "v0.2.0"
      // in that case.
      EXPECT_EQ((*update)->version_text, c.manifest["version"]);
    }
  }
}

TEST_F(Updater, AManifestWithoutAUsableEntryOrAFailedAnswerIsAnError) {
  struct Case {
    const char* what;
    int status;
    Json manifest;
  };
  // The answer with status 500 carries a complete manifest with a greater version, so the status
  // alone must make it fail.
  const Case cases[] = {
      {"only another platform", 200,
       {{"version", "0.2.0"}, {"platforms", {{"windows-x86_64", {{"url", "https://h.example/i"}, {"signature", "s"}}}}}}},
      {"no signature", 200, {{"version", "0.2.0"}, {"url", "https://h.example/i"}}},
      {"a server error", 500, {{"version", "0.2.0"}, {"url", "https://h.example/i"}, {"signature", "s"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    serve_manifest(c.manifest, c.status);
    EXPECT_FALSE(trellis::check_for_update(updater()));
  }
}

TEST_F(Updater, TheCheckAsksForJsonNamesItselfAndGoesOnToTheNextEndpoint) {
  server_.set_routes({{"/latest.json", {{"body", Json{{"version", "0.2.0"}, {"url", server_.url("/i")},
                                                      {"signature", "sig"}}.dump()}}}});
  // The first endpoint has no route and fails, which must not end the check while another is left.
  auto update = trellis::check_for_update(
      updater({{"endpoints", {server_.url("/missing.json"), server_.url("/latest.json")}}}));
  ASSERT_TRUE(update) << update.error().message;
  ASSERT_TRUE(*update);
  EXPECT_EQ((*update)->download_url, server_.url("/i"));
  EXPECT_EQ((*update)->install_mode, "passive");
  EXPECT_EQ((*update)->installer_name, "Brindell-0.2.0-installer");
  const auto requests = server_.requests();
  // Stops the test before the indexing below if a request is missing.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], "/missing.json");
  EXPECT_EQ(requests[1]["headers"]["Accept"], "application/json");
  // The user agent names the running version, 0.1.6, not the 0.2.0 that is on offer.
  EXPECT_EQ(requests[1]["headers"]["User-Agent"], "trellis-updater/0.1.6");
}

TEST_F(Updater, AVerifiedDownloadGivesTheWholeInstaller) {
  // 3,145,745 bytes arrive in many pieces and do not end on a round block size. The single x
  // breaks the uniform content, so pieces lost, repeated or put in the wrong order are more likely
  // to show.
  std::string installer(3 * 1024 * 1024 + 17, 'i');
  installer[12345] = 'x';
  struct Case {
    const char* what;
    std::string signature;
  };
  // A comment without a version field passes because the settings do not require a signed version.
  // The legacy kind signs the file itself and not its hash, and a v before the signed version is
  // ignored.
  const Case cases[] = {
      {"a signed version", sign(installer, "timestamp:1\tversion:0.2.0")},
      {"no version field", sign(installer, "timestamp:1\tfile:installer")},
      {"a legacy signature", sign(installer, "version:v0.2.0", brindell::testing::SignatureKind::legacy)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = download(offered(installer, c.signature));
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(text_of(bytes->bytes()), installer);
  }
  // The last request in the log is the download, which asks for raw bytes where the check asked
  // for JSON.
  EXPECT_EQ(server_.requests().back()["headers"]["Accept"], "application/octet-stream");
}

TEST_F(Updater, ADownloadThatFailsOrDoesNotVerifyIsAnError) {
  const std::string installer = "#!/bin/sh\n";
  const auto other_key = brindell::testing::make_key_pair(server_.dir());
  // Holds the same bytes as the installer, so the key is the one thing wrong with the signature
  // made from it.
  brindell::testing::write_file(server_.dir() / "other", installer);
  std::string tampered = trellis::minisign::decode_base64(sign(installer, "version:0.2.0")).value();
  // Both versions are 13 characters long, so the rest of the decoded signature text keeps its
  // place.
  tampered.replace(tampered.find("version:0.2.0"), 13, "version:0.2.1");

  // Changes the address after the check, so the update itself is in order and the download meets a
  // path without a route.
  auto missing = offered(installer, sign(installer, ""));
  missing.download_url = server_.url("/nothing");
  auto bytes = download(missing);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error().message, "Download request failed with status: 404 Not Found");

  struct Case {
    const char* what;
    std::string signature;
  };
  // The signature over other bytes covers one more newline than the server sends. The one naming
  // 0.3.0 matches its installer but not the 0.2.0 on offer, which keeps a signed installer from
  // being announced under another version.
  const Case cases[] = {
      {"another key", brindell::testing::sign_file(server_.dir() / "other", "version:0.2.0", other_key.secret_key)},
      {"other bytes", sign(installer + "\n", "version:0.2.0")},
      {"a tampered trusted comment", brindell::testing::to_base64(tampered)},
      {"another signed version", sign(installer, "version:0.3.0")},
      {"not Base64", "not base64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(download(offered(installer, c.signature)));
  }
}

TEST_F(Updater, ADownloadRedirectedToHttpOrServedForAnotherHostIsRefused) {
  const std::string installer = "#!/bin/sh\n";
  auto update = offered(installer, sign(installer, ""));
  // Setting routes replaces the earlier ones, so the installer is listed again. The plain address
  // names the same path, so the download must be refused for the change to http and not for lack
  // of a file.
  server_.set_routes({{"/to-http", {{"status", 301}, {"headers", {{"Location", server_.plain_url("/installer")}}}}},
                      {"/installer", {{"file", (server_.dir() / "installer").string()}}}});
  update.download_url = server_.url("/to-http");
  EXPECT_FALSE(download(update));
  // The log notes for each request whether it came over TLS; a redirect that was followed before
  // being refused would show up here.
  for (const auto& request : server_.requests()) EXPECT_TRUE(request["tls"]) << request.dump();

  UpdateServer other_host(brindell::testing::ServerName::other_host);
  other_host.set_routes({{"/installer", {{"file", (server_.dir() / "installer").string()}}}});
  update.download_url = other_host.url("/installer");
  // Trusts the CA of the second server, so its certificate fails on the host name and not on an
  // unknown issuer.
  update.test_ca_file = other_host.ca_file().string();
  EXPECT_FALSE(download(update));
}

TEST(UpdateSignedVersion, TheFirstVersionFieldMustNameTheUpdatesVersion) {
  struct Case {
    const char* comment;
    const char* announced;
    trellis::SignedVersion rule;
    bool passes;
  };
  using enum trellis::SignedVersion;
  // Fields are separated by tabs, so "timestamp:1 version:0.3.0" is a single field and names no
  // version. The name must match from the start, which rules out xversion. The first version field
  // decides, whatever follows. A field that is present but empty or unreadable fails even under
  // optional, which forgives just its absence.
  const Case cases[] = {
      {"version:0.2.0", "0.2.0", optional, true},
      {"timestamp:1\tversion:v0.2.0", "0.2.0", optional, true},
      {"version:0.2.0", "vv0.2.0", optional, true},
      {"version:0.2.0\tversion:0.3.0", "0.2.0", optional, true},
      {"version:0.3.0\tversion:0.2.0", "0.2.0", optional, false},
      {"version:0.2.0+b", "0.2.0", optional, false},
      {"version:0.2", "0.2.0", optional, false},
      {"version:", "0.2.0", optional, false},
      {"timestamp:1 version:0.3.0", "0.2.0", optional, true},
      {"xversion:0.3.0", "0.2.0", optional, true},
      {"", "0.2.0", optional, true},
      {"", "0.2.0", required, false},
      {"version:0.2.0", "0.2.0", required, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    trellis::AvailableUpdate update;
    update.version_text = c.announced;
    // The prefix has to go before parsing, since the result is dereferenced unchecked: "vv0.2.0"
    // is parsed as "0.2.0".
    update.version = *trellis::parse_version(trellis::updater::without_leading_v(c.announced));
    update.signed_version = c.rule;
    EXPECT_EQ(trellis::updater::check_signed_version(c.comment, update).has_value(), c.passes);
  }
}

TEST(UpdateDownloadError, NamesTheStatusAndItsReason) {
  EXPECT_EQ(trellis::updater::download_status_error(404), "Download request failed with status: 404 Not Found");
  // 599 has no registered reason, so a placeholder takes its place and the message keeps its
  // shape.
  EXPECT_EQ(trellis::updater::download_status_error(599),
            "Download request failed with status: 599 <unknown status code>");
}

}  // namespace
