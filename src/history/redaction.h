// Hiding secrets before anything reaches the history database. Every rule here is a pure function
// of its arguments: no state, no failure. The secret values are those the interface collected for
// one send (the request's redactValues); empty values are ignored everywhere.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/records.h"
#include "history/secret_masker.h"
#include "json/value.h"

namespace history {

// What every hidden value is replaced by: U+27EA, "gizlendi", U+27EB (14 bytes of UTF-8).
inline constexpr std::string_view kMarker = "⟪gizlendi⟫";

using Secrets = std::span<const std::string>;

// True when `name` (header, query parameter, multipart key or JSON member name) is a secret name:
// with ASCII letters lower-cased and every "-" and "_" removed, it ends with "token", "password",
// "passwd", "secret", "authorization", "apikey" or "cookie".
bool sensitive(std::string_view name);

// `text` with every occurrence of a secret value replaced by the marker. Longer values are tried
// first (equal lengths keep their list order), so a value that begins another never leaves the
// rest of the longer one behind. One left-to-right pass: a marker already in the text, or put
// there by a replacement, is never matched again.
std::string replace_secrets(std::string_view text, Secrets secrets);

// Hides secrets in a document tree in place: a member under a secret name gets the marker as its
// value whatever that value was; every string has its secret values replaced. Numbers, booleans,
// null and member names stay as they are.
void redact_json(json::Value& document, Secrets secrets);

// The pair rule (header pairs, query pairs): the name stays; the value becomes the marker under a
// secret name and otherwise has its secret values replaced.
std::pair<std::string, std::string> safe_pair(std::string_view name, std::string_view value,
                                              Secrets secrets);

// The part rule (multipart parts): `value` as for a pair under the part's `key`; the key, type,
// path, file name and enabled flag stay as they are.
engine::UploadField safe_part(const engine::UploadField& part, Secrets secrets);

// What one exchange hides: the secret values of the send, and the masker of every form of them,
// built once and run over each stored text after the rules above.
class Redaction {
 public:
  explicit Redaction(Secrets secrets) : secrets_(secrets), masker_(secrets) {}

  Secrets secrets() const { return secrets_; }
  const SecretMasker& masker() const { return masker_; }
  std::string mask(std::string_view text) const { return masker_.mask(text); }

 private:
  Secrets secrets_;
  SecretMasker masker_;
};

// Masks every string and every member name of a document tree in place. Numbers, booleans and
// null stay as they are. Member names that become equal keep the last member.
void mask_json(json::Value& document, const SecretMasker& masker);

}  // namespace history
