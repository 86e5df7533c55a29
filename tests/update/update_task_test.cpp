/*
 * Runs the update download against a local HTTPS server and checks what ends up in the pending
 * slot. A test describes an offer, serves it as manifest and routes, builds a headless app pointed
 * at that server, and calls the download on its own thread; the slot then shows whether a pair was
 * stored. The last test instead goes through the task's start, which hands the work to a separate
 * thread.
 */
#include "update/update_task.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/lib/minisign.hpp"
#include "platform/services/updater/updater.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/threads.hpp"
#include "tests/support/update_server.hpp"
#include "tests/update/slot_helpers.hpp"
#include "update/pending_update.hpp"

namespace {

using brindell::testing::SignatureKind;
using brindell::testing::UpdateServer;
using trellis::Json;

// What the server offers in one case.
struct Offer {
  // The defaults make an offer that is accepted when signed properly, so a case names only the
  // field it changes.
  const char* version = "0.2.0";
  int manifest_status = 200;
  const char* platform = "linux-x86_64";
  bool with_signature = true;
  const char* download_path = "/installer";
};

class UpdateTask : public ::testing::Test {
 protected:
  // Set before any thread starts; requests to the test server bypass any proxy.
  void SetUp() override {
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    brindell::testing::write_file(server_.dir() / "installer", installer_);
  }

  // The updater trusts the CA of `server`, so with a certificate for another host the name is the
  // only thing left to object to.
  brindell::testing::HeadlessApp app_for(const UpdateServer& server) const {
    auto builder = trellis::create_application_builder();
    builder.register_plugin(trellis::init_updater_trusting(server.ca_file().string()));
    auto context = brindell::testing::minimal_context();
    context.config.plugins["updater"] = {{"endpoints", {server.url("/latest.json")}},
                                         {"pubkey", brindell::testing::test_public_key()},
                                         {"windows", {{"installMode", "passive"}}}};
    return brindell::testing::build_headless_app(std::move(builder), std::move(context));
  }

  // The installer's bytes come from server_'s directory whichever server offers them. The route
  // /to-http sends the client from https to the same server's plain port.
  void serve(const UpdateServer& server, const Offer& offer, const std::string& signature) const {
    Json entry = {{"url", server.url(offer.download_path)}};
    if (offer.with_signature) entry["signature"] = signature;
    server.set_routes(
        {{"/latest.json", {{"status", offer.manifest_status},
                           {"body", Json{{"version", offer.version}, {"platforms", {{offer.platform, entry}}}}.dump()}}},
         {"/installer", {{"file", (server_.dir() / "installer").string()}}},
         {"/to-http", {{"status", 302}, {"headers", {{"Location", server.plain_url("/installer")}}}}}});
  }

  // Empty `bytes` stands for the installer itself; passing something else gives a valid signature
  // that does not match what is served.
  std::string sign(std::string_view comment, SignatureKind kind = SignatureKind::prehashed,
                   const std::string& bytes = {}) const {
    brindell::testing::write_file(server_.dir() / "signed", bytes.empty() ? installer_ : bytes);
    return brindell::testing::sign_file(server_.dir() / "signed", comment, brindell::testing::test_secret_key(),
                                        kind);
  }

  UpdateServer server_;
  const std::string installer_ = "#!/bin/sh\necho the new version\n";
};

TEST_F(UpdateTask, StoresANewerVerifiedInstallerAndNothingElse) {
  const auto other_key = brindell::testing::make_key_pair(server_.dir());
  brindell::testing::write_file(server_.dir() / "other", installer_);
  // Decoding gives the signature file's text, in which the 13 characters of the version field are
  // swapped for another 13. The signature over the trusted comment stays as it was and so no
  // longer fits it.
  std::string tampered = trellis::minisign::decode_base64(sign("version:0.2.0")).value();
  tampered.replace(tampered.find("version:0.2.0"), 13, "version:9.9.9");

  // Both not_downloaded and refused leave the slot empty; the first also demands that nothing
  // beyond the manifest was requested.
  enum class Outcome { not_downloaded, refused, stored };
  using enum Outcome;
  struct Case {
    const char* what;
    Offer offer;
    std::function<std::string()> signature;
    Outcome outcome;
  };
  const auto signed_for = [this](const char* comment) { return [this, comment] { return sign(comment); }; };
  // Some rows pin down finer rules: 0.1.6+x counts as an update to 0.1.6 for its build metadata
  // alone, and a signed comment without a version field is accepted, while one naming a different
  // version is refused.
  const Case cases[] = {
      {"status 204", {.manifest_status = 204}, signed_for("version:0.2.0"), not_downloaded},
      {"the running version", {.version = "0.1.6"}, signed_for("version:0.1.6"), not_downloaded},
      {"a lower version", {.version = "0.1.5"}, signed_for("version:0.1.5"), not_downloaded},
      {"v0.2.0", {.version = "v0.2.0"}, signed_for("version:v0.2.0"), stored},
      {"build metadata only", {.version = "0.1.6+x"}, signed_for("version:0.1.6+x"), stored},
      {"only another platform", {.platform = "windows-x86_64"}, signed_for("version:0.2.0"), not_downloaded},
      {"no signature", {.with_signature = false}, signed_for("version:0.2.0"), not_downloaded},
      {"a download answering 404", {.download_path = "/missing"}, signed_for("version:0.2.0"), refused},
      {"another key", {},
       [&] { return brindell::testing::sign_file(server_.dir() / "other", "version:0.2.0", other_key.secret_key); },
       refused},
      {"other bytes", {}, [this] { return sign("version:0.2.0", SignatureKind::prehashed, installer_ + "#"); },
       refused},
      {"a tampered trusted comment", {}, [&] { return brindell::testing::to_base64(tampered); }, refused},
      {"another signed version", {}, signed_for("version:0.3.0"), refused},
      {"no version field", {}, signed_for("timestamp:1\tfile:installer"), stored},
      {"a legacy signature", {}, [this] { return sign("version:0.2.0", SignatureKind::legacy); }, stored},
      {"a redirect to http", {.download_path = "/to-http"}, signed_for("version:0.2.0"), refused},
  };

  const auto app = app_for(server_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    serve(server_, c.offer, c.signature());
    // The server's list grows over all cases, so the check for one case starts at the count taken
    // before its download.
    const std::size_t before = server_.requests().size();
    brindell::download_pending_update(app.handle());
    auto taken = brindell::take_pending_update();
    ASSERT_EQ(taken.has_value(), c.outcome == stored);
    const auto requests = server_.requests();
    if (c.outcome == not_downloaded) {
      EXPECT_TRUE(std::all_of(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                              [](const Json& request) { return request["path"] == "/latest.json"; }))
          << "nothing is downloaded without an update";
    }
    // Covers the redirect case as well: had the client followed it to the plain port, a request
    // without TLS would be listed here.
    for (const auto& request : requests) EXPECT_TRUE(request["tls"]);
    if (taken) {
      EXPECT_EQ(taken->update.version_text, c.offer.version);
      const auto bytes = taken->installer.bytes();
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), installer_);
      EXPECT_TRUE(taken->update.before_exit) << "the platform's clean-up runs before the installer";
      EXPECT_EQ(taken->update.identifier, "com.brindell.test");
      EXPECT_TRUE(trellis::verify_update_signature(taken->update, bytes)) << "verified again at quit";
    }
  }
}

TEST_F(UpdateTask, ACertificateForAnotherHostIsRefused) {
  UpdateServer other_host(brindell::testing::ServerName::other_host);
  // The offer itself is sound, so the refusal can come only from the certificate's name.
  serve(other_host, {}, sign("version:0.2.0"));
  const auto app = app_for(other_host);
  brindell::download_pending_update(app.handle());
  EXPECT_FALSE(brindell::take_pending_update());
  EXPECT_TRUE(other_host.requests().empty()) << "no request gets past the TLS handshake";
}

TEST_F(UpdateTask, AnUpdateThatArrivesAfterTheSlotWasPoisonedIsReleased) {
  serve(server_, {}, sign("version:0.2.0"));
  const auto app = app_for(server_);
  brindell::testing::poison_pending_update();
  brindell::download_pending_update(app.handle());
  // Shows that the download was really reached; without this, an update that stopped early would
  // leave the slot empty too.
  EXPECT_TRUE(server_.wait_for_request("/installer"));
  // Looks into the slot directly, because a take gives nothing from a poisoned slot whatever it
  // holds.
  auto locked = brindell::lock_pending_update();
  EXPECT_TRUE(locked.poisoned);
  EXPECT_FALSE(locked.guard->has_value());
}

TEST_F(UpdateTask, TheTaskGivesItsWorkerBackWhileTheUpdateThreadWaitsForAStalledServer) {
  serve(server_, {}, sign("version:0.2.0"));
  {
    // Lives in the inner block so that its destruction, at the closing brace, takes the server
    // away while the update thread is still blocked on it.
    UpdateServer stalled;
    stalled.set_routes({{"/latest.json", {{"body", std::string(4096, ' ')}, {"stall", true}}}});
    const auto app = app_for(stalled);
    // Run right here: were the transfer on this thread, this would never return.
    brindell::run_update_download(app.handle())();
    ASSERT_TRUE(stalled.wait_for_request("/latest.json"));
  }
  // The server is gone, which breaks the transfer off and ends the thread.
  EXPECT_TRUE(brindell::testing::wait_for_threads_to_end("brindell-update"));
  EXPECT_FALSE(brindell::take_pending_update());
}

}  // namespace
