#include "shell/app/update_signature.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <vector>

namespace solvane {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr size_t kAlgBytes = 2;
constexpr size_t kKeyIdBytes = 8;

struct PublicKey {
  std::array<unsigned char, kKeyIdBytes> key_id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

// Lines split at LF, a CR before it dropped; a final LF starts no line.
std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

Result<PublicKey> parse_public_key(std::string_view text) {
  std::vector<std::string_view> lines = text_lines(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    return error("malformed public key");
  }
  Result<std::string> raw = decode_base64(lines[1]);
  if (!raw.ok()) return error("malformed public key");
  if (raw->size() != kAlgBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES ||
      raw->compare(0, kAlgBytes, "Ed") != 0) {
    return error("unsupported public key");
  }
  PublicKey key;
  std::copy_n(bytes(*raw) + kAlgBytes, kKeyIdBytes, key.key_id.begin());
  std::copy_n(bytes(*raw) + kAlgBytes + kKeyIdBytes, key.key.size(), key.key.begin());
  return key;
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  if (sodium_init() < 0) return error("libsodium unavailable");
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return error("invalid Base64");
  }
  out.resize(length);
  return out;
}

bool is_minisign_public_key(std::string_view text) { return parse_public_key(text).ok(); }

Result<std::string> verify_minisign(std::string_view public_key_text,
                                    std::string_view signature_text, std::string_view data) {
  if (sodium_init() < 0) return error("libsodium unavailable");
  Result<PublicKey> key = parse_public_key(public_key_text);
  if (!key.ok()) return std::move(key).take_error();

  std::vector<std::string_view> lines = text_lines(signature_text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return error("malformed signature");
  }
  Result<std::string> sig = decode_base64(lines[1]);
  Result<std::string> global = decode_base64(lines[3]);
  if (!sig.ok() || !global.ok()) return error("malformed signature");
  if (sig->size() != kAlgBytes + kKeyIdBytes + crypto_sign_BYTES ||
      global->size() != crypto_sign_BYTES) {
    return error("malformed signature");
  }
  std::string_view alg = std::string_view(*sig).substr(0, kAlgBytes);
  if (alg != "Ed" && alg != "ED") return error("unsupported signature algorithm");
  if (!std::equal(key->key_id.begin(), key->key_id.end(), bytes(*sig) + kAlgBytes)) {
    return error("signature made with another key");
  }
  const unsigned char* signature = bytes(*sig) + kAlgBytes + kKeyIdBytes;

  int bad;
  if (alg == "ED") {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash;
    crypto_generichash(hash.data(), hash.size(), bytes(data), data.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(signature, hash.data(), hash.size(), key->key.data());
  } else {
    bad = crypto_sign_verify_detached(signature, bytes(data), data.size(), key->key.data());
  }
  if (bad) return error("signature does not match the data");

  std::string_view trusted = lines[2].substr(kTrustedPrefix.size());
  std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  signed_comment.append(trusted);
  if (crypto_sign_verify_detached(bytes(*global), bytes(signed_comment), signed_comment.size(),
                                  key->key.data()) != 0) {
    return error("trusted comment signature does not match");
  }
  return std::string(trusted);
}

}  // namespace solvane
