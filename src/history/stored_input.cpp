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

json::Value safe_headers(const engine::HeaderList& headers, Secrets secrets) {
  json::Array pairs;
  pairs.reserve(headers.size());
  for (const auto& [name, value] : headers) {
    auto [stored_name, stored_value] = safe_pair(name, value, secrets);
    pairs.push_back(json::Array{std::move(stored_name), std::move(stored_value)});
  }
  return pairs;
}

json::Value safe_input(const engine::RequestInput& input) {
  const Secrets secrets = input.redact_values;
  json::Object stored;
  stored.set("method", input.method);
  stored.set("url", safe_url(input.url, secrets));
  stored.set("headers", safe_headers(input.headers, secrets));
  if (input.body) {
    SafeText body = safe_text(*input.body, secrets);
    stored.set("body", std::move(body.text));
    stored.set("bodyTruncated", body.cut);
  } else {
    stored.set("body", json::Value());
    stored.set("bodyTruncated", false);
  }
  stored.set("timeout", json::Value::from_u64(input.timeout));
  json::Array parts;
  parts.reserve(input.multipart.size());
  for (const auto& part : input.multipart)
    parts.push_back(engine::to_json(safe_part(part, secrets)));
  stored.set("multipart", std::move(parts));
  stored.set("filePath", optional_text(input.file_path));
  stored.set("followRedirects", input.follow_redirects);
  stored.set("cookieMode", "off");
  return stored;
}

}  // namespace history
