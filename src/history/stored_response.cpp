#include "history/entry.h"
#include "history/safe_text.h"
#include "history/safe_url.h"
#include "json/pointer.h"
#include "json/reader.h"

namespace history {

SafeText safe_response_body(const std::string& body, const engine::RequestInput& input) {
  const Secrets secrets = input.redact_values;
  if (input.redact_pointers.empty()) return safe_text(body, secrets);
  auto document = json::parse(body);
  if (!document) return safe_text(kMarker, secrets);
  for (const auto& pointer : input.redact_pointers) {
    json::replace_pointer(*document, pointer, json::Value(kMarker));
  }
  // Passed on as the tree it is: writing it out and reading it back would give the same tree.
  return safe_document(std::move(*document), secrets);
}

json::Value safe_response(const engine::ResponseOutput& response,
                          const engine::RequestInput& input) {
  const Secrets secrets = input.redact_values;
  SafeText body = safe_response_body(response.body, input);
  json::Object stored;
  stored.set("status", json::Value::from_u64(response.status));
  stored.set("statusText", response.status_text);
  stored.set("headers", safe_headers(response.headers, secrets));
  stored.set("body", std::move(body.text));
  stored.set("elapsedMs", json::Value::from_u64(response.elapsed_ms));
  stored.set("size", json::Value::from_u64(response.size));
  stored.set("truncated", body.cut || response.truncated);
  stored.set("url", safe_url(response.url, secrets));
  stored.set("redacted", true);
  stored.set("binary", response.binary);
  stored.set("contentType", response.content_type);
  return stored;
}

}  // namespace history
