#include "history/safe_text.h"

#include <utility>
#include <vector>

#include "json/reader.h"

namespace history {
namespace {

bool continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The stored text, cut to kBodyLimit bytes on a character boundary when it is longer.
SafeText capped(std::string text) {
  SafeText stored{std::move(text), false};
  if (stored.text.size() > kBodyLimit) {
    std::size_t end = kBodyLimit;
    while (end > 0 && continuation_byte(stored.text[end])) --end;
    stored.text.resize(end);
    stored.cut = true;
  }
  return stored;
}

// The byte ranges of the numbers, booleans and nulls of the JSON text `document`, which stands at
// `offset` in a longer text: secret values they equal are kept, like every number.
std::vector<SecretMasker::Range> scalar_tokens(std::string_view document, std::size_t offset) {
  std::vector<SecretMasker::Range> tokens;
  json::TextEvents events(document);
  for (json::Event event = events.next(); event != json::Event::End && event != json::Event::Failed;
       event = events.next()) {
    if (event == json::Event::Number || event == json::Event::True || event == json::Event::False ||
        event == json::Event::Null) {
      tokens.push_back({offset + events.token_begin(), offset + events.token_end()});
    }
  }
  return tokens;
}

// Whether a secret form stands in the written body anywhere but inside one scalar token.
bool readable_across_structure(std::string_view text, const JsonBody& body,
                               const SecretMasker& masker) {
  const auto found = masker.covered(text);
  if (found.empty()) return false;
  const std::size_t document_size = text.size() - body.prefix.size() - body.suffix.size();
  const auto tokens =
      scalar_tokens(text.substr(body.prefix.size(), document_size), body.prefix.size());
  for (const auto& range : found) {
    bool in_token = false;
    for (const auto& token : tokens) {
      in_token = in_token || (token.begin <= range.begin && range.end <= token.end);
    }
    if (!in_token) return true;
  }
  return false;
}

}  // namespace

SafeText safe_json_body(JsonBody body, const Redaction& redaction) {
  redact_json(body.document, redaction.secrets());
  mask_json(body.document, redaction.masker());
  body.prefix = redaction.mask(body.prefix);
  body.suffix = redaction.mask(body.suffix);
  std::string text = write_json_body(body);
  if (readable_across_structure(text, body, redaction.masker()))
    return capped(std::string(kMarker));
  return capped(std::move(text));
}

SafeText safe_text(std::string_view body, const Redaction& redaction) {
  if (auto json_body = read_json_body(body)) {
    return safe_json_body(std::move(*json_body), redaction);
  }
  if (looks_like_json(body)) return capped(std::string(kMarker));
  return capped(redaction.mask(replace_secrets(body, redaction.secrets())));
}

}  // namespace history
