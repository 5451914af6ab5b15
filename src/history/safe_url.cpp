#include "history/safe_url.h"

#include <algorithm>
#include <vector>

#include "history/replace.h"
#include "url/form_urlencoded.h"
#include "url/url.h"

namespace history {
namespace {

// Never reaches a stored text: it only gives the secret values a URL to be encoded in.
constexpr std::string_view kPlaceholderBase = "https://redacted.invalid/";

std::string without_query_secrets_and_user(url::Url parsed, const Redaction& redaction) {
  auto pairs = url::form_urlencoded::parse(redaction.mask(parsed.query.value_or("")));
  for (auto& [name, value] : pairs) {
    value = safe_pair(name, value, redaction.secrets()).second;
  }
  parsed.query.reset();
  if (!pairs.empty()) parsed.query = url::form_urlencoded::serialize(pairs);
  parsed.username.clear();
  parsed.password.clear();
  return url::href(parsed);
}

// The secret value as it stands percent-encoded in a URL path, or "" when it has no such form.
std::string path_form(const std::string& secret) {
  if (secret.empty()) return {};
  auto placed = url::parse(std::string(kPlaceholderBase) + secret);
  if (!placed) return {};
  std::string path = url::pathname(*placed);
  return path.substr(std::min(path.find_first_not_of('/'), path.size()));
}

std::string without_path_encoded_secrets(std::string_view text, Secrets secrets) {
  std::vector<std::string> forms;
  forms.reserve(secrets.size());
  for (const auto& secret : secrets) forms.push_back(path_form(secret));
  // Longest first, like the plain replacement: a value that begins another must not leave the
  // rest of the longer value behind.
  return replace_each(text, std::vector<std::string_view>(forms.begin(), forms.end()));
}

}  // namespace

std::string safe_url(std::string_view url, const Redaction& redaction) {
  auto parsed = url::parse(url);
  std::string text =
      parsed ? without_query_secrets_and_user(std::move(*parsed), redaction) : std::string(url);
  text = without_path_encoded_secrets(text, redaction.secrets());
  return redaction.mask(replace_secrets(text, redaction.secrets()));
}

}  // namespace history
