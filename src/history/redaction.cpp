/*
 * Hides secrets in two ways that callers combine. The first goes by name and exact value: a secret
 * name costs the whole value, other strings have the secret values replaced. The second runs a
 * masker over strings and member names alike. Both walk a document recursively and change it in
 * place, while pairs and parts are returned as new values.
 */
#include "history/redaction.h"

#include <array>
#include <vector>

#include "history/replace.h"

namespace history {
namespace {

constexpr std::array<std::string_view, 7> kSecretWords{
    "token", "password", "passwd", "secret", "authorization", "apikey", "cookie"};

// "X-Api-Key" becomes "xapikey", which ends with "apikey" and is secret; "token_count" becomes
// "tokencount", which ends with none of the words. Bytes outside ASCII are kept.
std::string folded_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace

bool sensitive(std::string_view name) {
  const std::string folded = folded_name(name);
  for (std::string_view word : kSecretWords) {
    if (std::string_view(folded).ends_with(word)) return true;
  }
  return false;
}

std::string replace_secrets(std::string_view text, Secrets secrets) {
  return replace_each(text, std::vector<std::string_view>(secrets.begin(), secrets.end()));
}

void redact_json(json::Value& document, Secrets secrets) {
  if (document.is_string()) {
    document = replace_secrets(document.as_string(), secrets);
  } else if (document.is_array()) {
    for (auto& element : document.as_array()) redact_json(element, secrets);
  } else if (document.is_object()) {
    for (auto& [name, value] : document.as_object()) {
      // The name is tested before descending, so an object or array under a secret name is
      // replaced as a whole and its contents are never visited.
      if (sensitive(name)) {
        value = json::Value(kMarker);
      } else {
        redact_json(value, secrets);
      }
    }
  }
}

std::pair<std::string, std::string> safe_pair(std::string_view name, std::string_view value,
                                              Secrets secrets) {
  return {std::string(name),
          sensitive(name) ? std::string(kMarker) : replace_secrets(value, secrets)};
}

void mask_json(json::Value& document, const SecretMasker& masker) {
  if (masker.empty()) return;
  if (document.is_string()) {
    masker.mask_in_place(document.as_string());
  } else if (document.is_array()) {
    for (auto& element : document.as_array()) mask_json(element, masker);
  } else if (document.is_object()) {
    bool renamed = false;
    // Values are masked in this first pass, which also notes whether any name holds a secret form.
    // Most objects need no new names and keep their member list.
    for (auto& [name, value] : document.as_object()) {
      mask_json(value, masker);
      renamed = renamed || !masker.covered(name).empty();
    }
    if (!renamed) return;
    std::vector<json::Member> members;
    members.reserve(document.as_object().size());
    for (auto& [name, value] : document.as_object()) {
      // The values moved here are already masked, so only the name is left to mask. The list owns
      // everything before the document is overwritten.
      members.emplace_back(masker.mask(name), std::move(value));
    }
    document = json::Object::from_members(std::move(members));
  }
}

engine::UploadField safe_part(const engine::UploadField& part, Secrets secrets) {
  engine::UploadField stored = part;
  // Only the masked value of the pair is used; the copy made above keeps the original key.
  stored.value = safe_pair(part.key, part.value, secrets).second;
  return stored;
}

}  // namespace history
