/*
 * Reads minisign public keys and signature files and checks a message against them with libsodium.
 * Both parsers split the text into lines, decode the Base64 ones and check every length before
 * copying into fixed arrays. Verification then takes the parsed values and checks two signatures,
 * one over the message and one that binds the trusted comment to it. The version lookup works on
 * the comment's text alone, so its answer means something only after verification has succeeded.
 */
#include "shell/updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base64/base64.h"
#include "shell/updater/failure.h"

namespace updater::minisign {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// The lines of a key or signature file, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them. A final line end adds no empty line, so
  // "a\nb\n" gives two lines, but "a\n\n" also gives two, the second empty; the parsers' exact
  // line counts depend on this.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

template <std::size_t N>
void copy_bytes(std::array<std::uint8_t, N>& out, std::string_view bytes) {
  // Reads N bytes whatever the length of `bytes`, so callers check the decoded size first.
  std::memcpy(out.data(), bytes.data(), N);
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

tolvane::Result<PublicKey> parse_public_key(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) {
    return fail(Failure::PublicKeyInvalid);
  }
  auto raw = base64::decode(lines[1]);
  // The 42 bytes are a two-letter algorithm tag, the 8-byte key id and the 32-byte Ed25519 key,
  // which therefore starts at offset 10.
  if (!raw || raw->size() != 2 + 8 + 32 || !raw->starts_with("Ed")) {
    return fail(Failure::PublicKeyInvalid);
  }
  PublicKey key;
  copy_bytes(key.key_id, std::string_view(*raw).substr(2, 8));
  copy_bytes(key.key, std::string_view(*raw).substr(10));
  return key;
}

tolvane::Result<Signature> parse_signature(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  // The order is fixed: untrusted comment, signature, trusted comment, global signature. The
  // untrusted comment is checked for its prefix and then dropped, as neither signature covers it.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return fail(Failure::SignatureMalformed);
  }
  auto raw = base64::decode(lines[1]);
  if (!raw || raw->size() != 2 + 8 + 64) return fail(Failure::SignatureMalformed);
  const std::string_view algorithm = std::string_view(*raw).substr(0, 2);
  // "Ed" signs the message itself and "ED" its hash; the case of the second letter is the only
  // difference, so the comparison must stay case-sensitive.
  if (algorithm != "Ed" && algorithm != "ED") return fail(Failure::SignatureMalformed);
  auto global = base64::decode(lines[3]);
  if (!global || global->size() != 64) return fail(Failure::SignatureMalformed);

  Signature signature;
  signature.prehashed = algorithm == "ED";
  copy_bytes(signature.key_id, std::string_view(*raw).substr(2, 8));
  copy_bytes(signature.signature, std::string_view(*raw).substr(10));
  // Kept without its prefix, because the global signature covers just the text after it.
  signature.trusted_comment = lines[2].substr(kTrusted.size());
  copy_bytes(signature.global_signature, *global);
  return signature;
}

tolvane::Result<void> verify(const PublicKey& key, const Signature& signature,
                             std::string_view message) {
  // A repeated call returns 1, not an error, so only a negative result counts as failure.
  if (sodium_init() < 0) return fail(Failure::SignatureInvalid, "no cryptography");
  // Compared before any signature, so that a package signed with a different key gets its own
  // message rather than a general mismatch.
  if (signature.key_id != key.key_id) return fail(Failure::SignatureWrongKey);

  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  std::string_view signed_bytes = message;
  if (signature.prehashed) {
    // An unkeyed BLAKE2b hash at its full 64 bytes, the form minisign signs; another digest length
    // would give a different hash and fail every "ED" signature.
    crypto_generichash(digest.data(), digest.size(), bytes_of(message), message.size(), nullptr, 0);
    signed_bytes = std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
  }
  if (crypto_sign_verify_detached(signature.signature.data(), bytes_of(signed_bytes),
                                  signed_bytes.size(), key.key.data()) != 0) {
    return fail(Failure::SignatureInvalid);
  }

  // The global signature covers the 64 raw signature bytes followed directly by the trusted
  // comment, so a comment moved over from another signature fails here.
  std::string global(signature.signature.begin(), signature.signature.end());
  global += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(), bytes_of(global),
                                  global.size(), key.key.data()) != 0) {
    return fail(Failure::SignatureInvalid, "trusted comment");
  }
  return {};
}

bool names_version(std::string_view trusted_comment, std::string_view version) {
  const std::string wanted = "version:" + std::string(version);
  while (!trusted_comment.empty()) {
    const std::size_t start = trusted_comment.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    trusted_comment.remove_prefix(start);
    const std::size_t end = trusted_comment.find_first_of(" \t");
    // Compares whole words between blanks, not substrings: in "timestamp:5 version:1.9.1" the
    // version "1.9.1" is found, while "1.9" is not.
    if (trusted_comment.substr(0, end) == wanted) return true;
    if (end == std::string_view::npos) break;
    trusted_comment.remove_prefix(end);
  }
  return false;
}

}  // namespace updater::minisign
