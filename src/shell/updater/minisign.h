// Minisign public keys and signatures, and their verification with Ed25519.
//
// A public-key file is two lines: "untrusted comment: ..." and the Base64 of "Ed", the 8-byte
// key id and the 32-byte Ed25519 key. A signature file is four lines: "untrusted comment: ...",
// the Base64 of the algorithm ("Ed": the file itself is signed; "ED": its BLAKE2b-512 hash is),
// the key id and the 64-byte signature, then "trusted comment: <text>", then the Base64 of the
// global signature over the signature bytes followed by the trusted comment's text. Lines end in
// "\n" (a "\r" before it is tolerated); the last newline is optional.
//
// A signature names a version when its trusted comment, split at spaces and tabs, holds the
// token "version:<version>" with exactly that version, e.g. "timestamp:1735689600\tversion:1.9.1".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace updater::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED"
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// The contents of a public-key file.
tolvane::Result<PublicKey> parse_public_key(std::string_view file_text);

// The contents of a signature file.
tolvane::Result<Signature> parse_signature(std::string_view file_text);

// Checks that `signature` is by `key` over `message`, and that its trusted comment is signed too.
tolvane::Result<void> verify(const PublicKey& key, const Signature& signature,
                             std::string_view message);

// True when the trusted comment carries the token "version:<version>".
bool names_version(std::string_view trusted_comment, std::string_view version);

}  // namespace updater::minisign
