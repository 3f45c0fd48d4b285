#include <gtest/gtest.h>

#include <functional>

#include "shell/app/update_signature.h"
#include "tests/app/update/update_fixture.h"

namespace solvane {
namespace {

using namespace solvane::testing;

// Replaces line `index` (0-based) of a signature text.
std::string with_line(const std::string& text, size_t index, const std::string& line) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    lines.push_back(text.substr(start, lf - start));
    start = lf == std::string::npos ? text.size() : lf + 1;
  }
  lines.at(index) = line;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string line_of(const std::string& text, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Decodes the Base64 line `index`, lets `edit` change the bytes, re-encodes.
std::string edit_bytes(const std::string& text, size_t index,
                       const std::function<void(std::string&)>& edit) {
  std::string raw = decode_base64(line_of(text, index)).value();
  edit(raw);
  return with_line(text, index, base64(raw));
}

class MinisignVerify : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new fs::path(make_temp_dir("solvane-minisign"));
    s_key = new MinisignKey(make_minisign_key(*s_dir, "trusted"));
    s_other = new MinisignKey(make_minisign_key(*s_dir, "other"));
    write_file(*s_dir / "package", kPackage);
    s_prehashed = new std::string(minisign_sign(*s_key, *s_dir / "package"));
    s_legacy = new std::string(minisign_sign(*s_key, *s_dir / "package", true));
    s_foreign = new std::string(minisign_sign(*s_other, *s_dir / "package"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*s_dir);
    delete s_dir;
    delete s_key;
    delete s_other;
    delete s_prehashed;
    delete s_legacy;
    delete s_foreign;
  }

  static constexpr const char* kPackage = "#!/bin/sh\necho installing\n";
  static fs::path* s_dir;
  static MinisignKey* s_key;
  static MinisignKey* s_other;
  static std::string* s_prehashed;
  static std::string* s_legacy;
  static std::string* s_foreign;
};

fs::path* MinisignVerify::s_dir;
MinisignKey* MinisignVerify::s_key;
MinisignKey* MinisignVerify::s_other;
std::string* MinisignVerify::s_prehashed;
std::string* MinisignVerify::s_legacy;
std::string* MinisignVerify::s_foreign;

TEST_F(MinisignVerify, AcceptsOnlyIntactSignaturesOfTheTrustedKey) {
  std::string data = kPackage;
  std::string tampered = data;
  tampered[3] ^= 0x01;
  const std::string& ed = *s_prehashed;
  struct Case {
    const char* name;
    std::string signature;
    std::string data;
    bool valid;
  } cases[] = {
      {"valid prehashed ED", ed, data, true},
      {"valid legacy Ed", *s_legacy, data, true},
      {"ED over tampered data", ed, tampered, false},
      {"Ed over tampered data", *s_legacy, tampered, false},
      {"signed by another key", *s_foreign, data, false},
      {"wrong key id", edit_bytes(ed, 1, [](std::string& b) { b[2] ^= 0x40; }), data, false},
      {"flipped signature byte", edit_bytes(ed, 1, [](std::string& b) { b[20] ^= 0x01; }), data,
       false},
      {"ED relabelled Ed", edit_bytes(ed, 1, [](std::string& b) { b[1] = 'd'; }), data, false},
      {"unknown algorithm", edit_bytes(ed, 1, [](std::string& b) { b[1] = 'X'; }), data, false},
      {"edited trusted comment", with_line(ed, 2, "trusted comment: solvane test!"), data, false},
      {"flipped global signature byte", edit_bytes(ed, 3, [](std::string& b) { b[0] ^= 0x01; }),
       data, false},
      {"bad Base64", with_line(ed, 1, "RUQ*not-base64*"), data, false},
      {"truncated signature", edit_bytes(ed, 1, [](std::string& b) { b.pop_back(); }), data, false},
      {"missing trusted comment", ed.substr(0, ed.find("trusted comment")), data, false},
      {"empty", "", data, false},
  };
  for (const Case& c : cases) {
    Result<std::string> s = verify_minisign(s_key->public_text(), c.signature, c.data);
    EXPECT_EQ(s.ok(), c.valid) << c.name << (s.ok() ? "" : ": " + s.error());
    if (s.ok()) {
      EXPECT_EQ(*s, "solvane test") << c.name;  // the verified trusted comment
    }
  }
}

TEST_F(MinisignVerify, RecognisesPublicKeyTexts) {
  std::string key = s_key->public_text();
  EXPECT_TRUE(is_minisign_public_key(key));
  EXPECT_FALSE(is_minisign_public_key(""));
  EXPECT_FALSE(is_minisign_public_key(line_of(key, 1)));  // no comment line
  EXPECT_FALSE(is_minisign_public_key(edit_bytes(key, 1, [](std::string& b) { b.pop_back(); })));
}

TEST(Base64, DecodesStrictly) {
  EXPECT_EQ(decode_base64("aGVsbG8=").value(), "hello");
  EXPECT_EQ(decode_base64("").value(), "");
  for (const char* bad : {"aGVsbG8", "aGVs bG8=", "aGVsbG8=\n", "a*==", "aGVsbG8=x"}) {
    EXPECT_FALSE(decode_base64(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace solvane
