// The HistoryEntry: the document stored for one finished exchange, every field through its
// redaction rule. Objects hold their members in ascending key order; the payload is compact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/records.h"
#include "history/context.h"
#include "history/redaction.h"
#include "history/safe_text.h"
#include "json/value.h"

namespace history {

// Every rule below takes the exchange's Redaction, built once from the request's redactValues:
// after its own rule, each stored text is masked with it.

// A header list through the pair rule, as [name, value] arrays in their order; names and values
// masked.
json::Value safe_headers(const engine::HeaderList& headers, const Redaction& redaction);

// The stored request: method, url (safe_url), headers (pair rule), body (safe_text, or null when
// there is none) with bodyTruncated, timeout, multipart (part rule, keys and values masked),
// filePath, followRedirects, and cookieMode always "off". The secret values and pointers
// themselves are never stored.
json::Value safe_input(const engine::RequestInput& input, const Redaction& redaction);

// The stored response body. With secret pointers, a body that does not read as JSON (json_body.h)
// becomes the marker, and in one that does each value a pointer designates becomes the marker;
// without pointers the body stays. Then safe_text: the document redacted, in the pretty form, cut.
SafeText safe_response_body(const std::string& body, const engine::RequestInput& input,
                            const Redaction& redaction);

// The stored response: the body by safe_response_body, truncated when either the capture or
// safe_response_body cut it, headers by the pair rule, url by safe_url, statusText and
// contentType masked, redacted true, the other fields unchanged; bodyBase64 and historyWarning
// are never stored.
json::Value safe_response(const engine::ResponseOutput& response, const engine::RequestInput& input,
                          const Redaction& redaction);

// The whole entry for the send `id`, recorded at `created_at` (milliseconds since 1970), every
// text through one Redaction of the request's redactValues. Without a response, response, status
// and elapsedMs are null; `error` is stored with the secret values replaced and masked, or null
// without an error text.
json::Value build_entry(std::string_view id, std::int64_t created_at, const Context& context,
                        const engine::RequestInput& input, const engine::ResponseOutput* response,
                        const std::optional<std::string>& error);

}  // namespace history
