/*
 * Assembles the history document of one exchange from the send's context, its request and its
 * outcome. A single Redaction, built from the request's redact values, serves the stored request,
 * the response and the error text, so the same values are masked in each of them.
 */
#include "history/entry.h"

namespace history {
namespace {

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

}  // namespace

json::Value build_entry(std::string_view id, std::int64_t created_at, const Context& context,
                        const engine::RequestInput& input, const engine::ResponseOutput* response,
                        const std::optional<std::string>& error) {
  const Redaction redaction(input.redact_values);
  json::Value stored_input = safe_input(input, redaction);
  json::Object entry;
  entry.set("id", id);
  entry.set("createdAt", json::Value::from_i64(created_at));
  entry.set("name", context.name);
  entry.set("method", input.method);
  // Copied from the already redacted input rather than from the request; this has to happen before
  // stored_input is moved into the entry below.
  entry.set("url", *stored_input.as_object().find("url"));
  entry.set("status", response ? json::Value::from_u64(response->status) : json::Value());
  entry.set("elapsedMs", response ? json::Value::from_u64(response->elapsed_ms) : json::Value());
  // Secret values are replaced first, then the result is masked.
  entry.set("error", error
                         ? json::Value(redaction.mask(replace_secrets(*error, input.redact_values)))
                         : json::Value());
  entry.set("collectionId", context.collection_id);
  entry.set("environmentId", optional_text(context.environment_id));
  entry.set("requestId", context.request_id);
  entry.set("input", std::move(stored_input));
  entry.set("response", response ? safe_response(*response, input, redaction) : json::Value());
  return entry;
}

}  // namespace history
