/*
 * Builds the stored form of a response, with its body redacted according to the request that
 * produced it. safe_response calls safe_response_body first, because the result supplies both the
 * stored text and part of the truncated flag.
 */
#include "history/entry.h"
#include "history/safe_text.h"
#include "history/safe_url.h"
#include "json/pointer.h"

namespace history {

SafeText safe_response_body(const std::string& body, const engine::RequestInput& input,
                            const Redaction& redaction) {
  if (input.redact_pointers.empty()) return safe_text(body, redaction);
  auto json_body = read_json_body(body);
  // The pointers cannot be applied to a body that does not read as JSON, so the marker takes the
  // place of the whole body.
  if (!json_body) return safe_text(kMarker, redaction);
  // Replacing comes before safe_json_body, so the values pointed at are already gone when the text
  // is made.
  for (const auto& pointer : input.redact_pointers) {
    json::replace_pointer(json_body->document, pointer, json::Value(kMarker));
  }
  // Passed on as the tree it is: writing it out and reading it back would give the same tree.
  return safe_json_body(std::move(*json_body), redaction);
}

json::Value safe_response(const engine::ResponseOutput& response, const engine::RequestInput& input,
                          const Redaction& redaction) {
  SafeText body = safe_response_body(response.body, input, redaction);
  json::Object stored;
  stored.set("status", json::Value::from_u64(response.status));
  stored.set("statusText", redaction.mask(response.status_text));
  stored.set("headers", safe_headers(response.headers, redaction));
  stored.set("body", std::move(body.text));
  stored.set("elapsedMs", json::Value::from_u64(response.elapsed_ms));
  stored.set("size", json::Value::from_u64(response.size));
  // True when either step shortened the body: a response received whole but cut for storage still
  // gives true.
  stored.set("truncated", body.cut || response.truncated);
  stored.set("url", safe_url(response.url, redaction));
  stored.set("redacted", true);
  stored.set("binary", response.binary);
  stored.set("contentType", redaction.mask(response.content_type));
  return stored;
}

}  // namespace history
