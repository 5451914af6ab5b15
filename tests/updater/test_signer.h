// A minisign signer for tests: a fresh Ed25519 key pair per object, its public-key file, and
// signature files over given bytes with the choices a test needs to vary.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace updatertest {

struct SignOptions {
  bool prehashed = false;  // "ED": sign the BLAKE2b-512 hash of the bytes
  std::string trusted_comment = "timestamp:1735689600\tversion:1.9.1";
};

class TestSigner {
 public:
  TestSigner();

  // The public-key file's text, and its Base64 as the updater settings carry it.
  std::string public_key_file() const;
  std::string pubkey_setting() const;

  // A signature file's text over `bytes`.
  std::string sign(std::string_view bytes, const SignOptions& options = {}) const;

  // The same key under another key id.
  TestSigner with_key_id(std::array<std::uint8_t, 8> id) const;
  std::array<std::uint8_t, 8> key_id() const { return key_id_; }

 private:
  std::array<std::uint8_t, 8> key_id_{};
  std::array<unsigned char, 32> public_key_{};
  std::array<unsigned char, 64> secret_key_{};
};

}  // namespace updatertest
