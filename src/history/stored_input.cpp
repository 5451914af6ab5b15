/*
 * Builds the JSON objects and arrays that hold a request's input in stored form. safe_input
 * assembles the whole object and hands the headers to safe_headers, which stored responses go
 * through as well. The URL, headers, body and multipart parts each pass through a redaction helper
 * before they are set.
 */
#include "engine/records.h"
#include "history/entry.h"
#include "history/redaction.h"
#include "history/safe_text.h"
#include "history/safe_url.h"

namespace history {
namespace {

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

}  // namespace

json::Value safe_headers(const engine::HeaderList& headers, const Redaction& redaction) {
  // An array of pairs rather than an object keeps the headers' order and any repeated names.
  json::Array pairs;
  pairs.reserve(headers.size());
  for (const auto& [name, value] : headers) {
    // safe_pair gets name and value together with the secrets; mask then runs over both of its
    // results.
    auto [stored_name, stored_value] = safe_pair(name, value, redaction.secrets());
    pairs.push_back(json::Array{redaction.mask(stored_name), redaction.mask(stored_value)});
  }
  return pairs;
}

json::Value safe_input(const engine::RequestInput& input, const Redaction& redaction) {
  json::Object stored;
  stored.set("method", input.method);
  stored.set("url", safe_url(input.url, redaction));
  stored.set("headers", safe_headers(input.headers, redaction));
  if (input.body) {
    SafeText body = safe_text(*input.body, redaction);
    stored.set("body", std::move(body.text));
    stored.set("bodyTruncated", body.cut);
  } else {
    // Both body keys are set in either branch, so a stored input has the same keys with or without
    // a body.
    stored.set("body", json::Value());
    stored.set("bodyTruncated", false);
  }
  stored.set("timeout", json::Value::from_u64(input.timeout));
  json::Array parts;
  parts.reserve(input.multipart.size());
  for (const auto& part : input.multipart) {
    engine::UploadField stored_part = safe_part(part, redaction.secrets());
    stored_part.key = redaction.mask(stored_part.key);
    stored_part.value = redaction.mask(stored_part.value);
    parts.push_back(engine::to_json(stored_part));
  }
  stored.set("multipart", std::move(parts));
  stored.set("filePath", optional_text(input.file_path));
  stored.set("followRedirects", input.follow_redirects);
  stored.set("cookieMode", "off");
  return stored;
}

}  // namespace history
