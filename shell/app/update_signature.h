// Minisign signatures of update packages, checked with libsodium.
//
// A public key text is two lines: "untrusted comment: ..." and the Base64 of
// "Ed" + key id (8 bytes) + Ed25519 key (32 bytes). A signature text is four
// lines: an untrusted comment, the Base64 of the algorithm ("Ed": the bytes
// are signed; "ED": their BLAKE2b-512 hash is) + key id + signature (64
// bytes), "trusted comment: <text>", and the Base64 of the global signature
// over the signature bytes followed by <text>. Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

// Strict standard Base64 (with padding, nothing else in the text).
Result<std::string> decode_base64(std::string_view text);

// True when `text` is a minisign Ed25519 public key text.
bool is_minisign_public_key(std::string_view text);

// Succeeds when `signature_text` is a well-formed signature of `data` by the
// key of `public_key_text`: same key id, a valid signature of the algorithm
// it names, and a valid global signature over the trusted comment.
// Success: the trusted comment's text, now known to be the signer's. The
// error says which check failed (for tests; the updater reports nothing).
Result<std::string> verify_minisign(std::string_view public_key_text,
                                    std::string_view signature_text, std::string_view data);

}  // namespace solvane
