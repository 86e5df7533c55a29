/*
 * Checks minisign verification with real signatures made by the test support code over a small
 * file. The fixture signs that file before each test, and the refusal test changes one part of the
 * key, signature or data at a time. Base64 occurs at two levels: the key and signature files
 * arrive encoded as a whole, and once decoded they hold further records on lines of their own. The
 * line helpers edit the outer text, and with_record edits the bytes inside a record.
 */
#include "platform/lib/minisign.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/process.hpp"
#include "tests/support/update_server.hpp"

namespace {

using brindell::testing::to_base64;

// The span only views the text, so the string behind it must outlive the call.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string decoded(std::string_view base64) { return trellis::minisign::decode_base64(base64).value(); }

// Line `index` of a file, and the file with that line replaced.
std::string line_of(const std::string& file, std::size_t index) {
  // Lines count from 0, and each step moves just past the next newline. The file must have that
  // line.
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = file.find('\n', start) + 1;
  return file.substr(start, file.find('\n', start) - start);
}

std::string with_line(const std::string& file, std::size_t index, const std::string& line) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = file.find('\n', start) + 1;
  // The rest of the file begins at the old line's newline, so the new line is given without one,
  // and the old line must end in one.
  return file.substr(0, start) + line + file.substr(file.find('\n', start));
}

// The Base64 record of line `index` with `edit` applied to its bytes.
std::string with_record(const std::string& file, std::size_t index,
                        const std::function<void(std::string&)>& edit) {
  std::string record = decoded(line_of(file, index));
  edit(record);
  return with_line(file, index, to_base64(record));
}

class Minisign : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installer must be on disk before sign_file is given its path, and it holds the same
    // bytes as data_, which the tests pass to verify.
    brindell::testing::write_file(dir_.path() / "installer", data_);
    signature_ = decoded(brindell::testing::sign_file(dir_.path() / "installer", "version:0.2.0\tfile:installer"));
  }

  brindell::testing::TempDir dir_;
  const std::string data_ = "#!/bin/sh\necho installing\n";
  const std::string key_ = decoded(brindell::testing::test_public_key());
  std::string signature_;
};

TEST_F(Minisign, APrehashedAndALegacySignatureVerifyAndGiveTheTrustedComment) {
  auto comment = trellis::minisign::verify(key_, signature_, as_bytes(data_));
  ASSERT_TRUE(comment) << comment.error().message;
  EXPECT_EQ(*comment, "version:0.2.0\tfile:installer");
  // A record opens with two algorithm letters: ED for a prehashed signature, Ed for a legacy one.
  // Checking them shows that both kinds were really tested.
  EXPECT_EQ(decoded(line_of(signature_, 1)).substr(0, 2), "ED");

  const std::string legacy = decoded(brindell::testing::sign_file(
      dir_.path() / "installer", "legacy", brindell::testing::test_secret_key(),
      brindell::testing::SignatureKind::legacy));
  EXPECT_EQ(decoded(line_of(legacy, 1)).substr(0, 2), "Ed");
  comment = trellis::minisign::verify(key_, legacy, as_bytes(data_));
  ASSERT_TRUE(comment) << comment.error().message;
  EXPECT_EQ(*comment, "legacy");
}

TEST_F(Minisign, OnlyTheRightKeyTheRightBytesAndWellFormedFilesVerify) {
  const auto other = brindell::testing::make_key_pair(dir_.path());
  const std::string other_signature = decoded(brindell::testing::sign_file(
      dir_.path() / "installer", "version:0.2.0", other.secret_key));
  // The other key's id, but this key's bytes: only the signature can refuse it.
  const std::string disguised = with_record(other_signature, 1, [this](std::string& record) {
    // The key id is the 8 bytes after the two algorithm letters, at the same place in signature
    // and key records, so it can be copied straight across.
    record.replace(2, 8, decoded(line_of(key_, 1)).substr(2, 8));
  });

  struct Case {
    const char* what;
    std::string key;
    std::string signature;
    std::string data;
  };
  const Case cases[] = {
      {"another key", key_, other_signature, data_},
      {"another key with this key's id", key_, disguised, data_},
      {"other bytes", key_, signature_, data_ + " "},
      {"a tampered trusted comment", key_, with_line(signature_, 2, "trusted comment: version:0.3.0"), data_},
      {"an unknown algorithm", key_, with_record(signature_, 1, [](std::string& r) { r[1] = 'X'; }), data_},
      {"a key of another algorithm", with_record(key_, 1, [](std::string& r) { r[1] = 'D'; }), signature_, data_},
      {"a record of the wrong length", key_, with_record(signature_, 1, [](std::string& r) { r.pop_back(); }),
       data_},
      {"a key of the wrong length", with_record(key_, 1, [](std::string& r) { r += 'x'; }), signature_, data_},
      {"a bad Base64 text", key_, with_line(signature_, 3, line_of(signature_, 3) + "!"), data_},
      {"a missing line", key_, signature_.substr(0, signature_.find("trusted comment")), data_},
      {"a missing global signature", key_, with_line(signature_, 3, ""), data_},
      {"no untrusted comment", key_, with_line(signature_, 0, "signature from minisign"), data_},
      {"no trusted comment", key_, with_line(signature_, 2, "version:0.2.0"), data_},
      {"a key without its comment", with_line(key_, 0, "minisign public key"), signature_, data_},
      {"an empty key", "", signature_, data_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(trellis::minisign::verify(c.key, c.signature, as_bytes(c.data)));
  }
}

TEST(MinisignBase64, OnlyPaddedStandardBase64Decodes) {
  // Three symbols carry 18 bits, enough for the two bytes of "hi"; the = fills the group of four.
  EXPECT_EQ(trellis::minisign::decode_base64("aGk=").value(), "hi");
  EXPECT_EQ(trellis::minisign::decode_base64("").value(), "");
  // These lack padding, contain white space, use the URL alphabet's dash, hold too few bits for a
  // byte, or go on after the padding.
  for (const char* bad : {"aGk", "aGk=\n", " aGk=", "aG-=", "a===", "aGk=aGk="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(trellis::minisign::decode_base64(bad));
  }
}

}  // namespace
