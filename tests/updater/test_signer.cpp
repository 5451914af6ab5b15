/*
 * Produces minisign public keys and signatures with libsodium, so tests can sign their own
 * packages. A signer holds a random key pair and key id. sign() signs the file or its digest
 * first, then signs that signature together with the trusted comment, which ties the comment to
 * the file.
 */
#include "updater/test_signer.h"

#include <sodium.h>

#include <stdexcept>

#include "base64/base64.h"

namespace updatertest {
namespace {

// The explicit size matters: keys and signatures may contain zero bytes, where a C string would
// stop.
std::string text_of(const unsigned char* bytes, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

std::array<unsigned char, 64> detached(std::string_view message,
                                       const std::array<unsigned char, 64>& secret_key) {
  std::array<unsigned char, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secret_key.data());
  return signature;
}

}  // namespace

TestSigner::TestSigner() {
  // Must run before any other libsodium call. It returns 1 when already initialised, so only a
  // negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium did not initialise");
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  randombytes_buf(key_id_.data(), key_id_.size());
}

std::string TestSigner::public_key_file() const {
  // 2 + 8 + 32 = 42 bytes, which make 56 Base64 characters.
  const std::string raw = "Ed" + text_of(key_id_.data(), key_id_.size()) +
                          text_of(public_key_.data(), public_key_.size());
  return "untrusted comment: minisign public key\n" + base64::encode(raw) + "\n";
}

std::string TestSigner::pubkey_setting() const {
  return base64::encode(public_key_file());
}

std::string TestSigner::sign(std::string_view bytes, const SignOptions& options) const {
  std::string message(bytes);
  if (options.prehashed) {
    // The prehashed form signs an unkeyed 64-byte BLAKE2b digest instead of the file's bytes.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    message = text_of(digest.data(), digest.size());
  }
  const auto signature = detached(message, secret_key_);
  const std::string signature_bytes = text_of(signature.data(), signature.size());
  // Covers the raw 64 signature bytes and the comment's text, without the "trusted comment: "
  // label.
  const auto global = detached(signature_bytes + options.trusted_comment, secret_key_);
  return "untrusted comment: signature from a test key\n" +
         base64::encode(std::string(options.prehashed ? "ED" : "Ed") +
                        text_of(key_id_.data(), key_id_.size()) + signature_bytes) +
         "\ntrusted comment: " + options.trusted_comment + "\n" +
         base64::encode(text_of(global.data(), global.size())) + "\n";
}

// The copy keeps the key pair, so its signatures differ from this signer's in the id they carry.
TestSigner TestSigner::with_key_id(std::array<std::uint8_t, 8> id) const {
  TestSigner other = *this;
  other.key_id_ = id;
  return other;
}

}  // namespace updatertest
