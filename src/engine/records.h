// The records that carry one HTTP exchange: the request ready to send, its multipart parts, and
// what the exchange produced; how they are read from and written to JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/events.h"
#include "json/value.h"
#include "support/result.h"

namespace engine {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data body.
struct UploadField {
  std::string key;
  std::string value;                    // the text of a text part
  std::string type;                     // exactly "file" makes a file part
  std::optional<std::string> path;      // the file of a file part
  std::optional<std::string> filename;  // declared file name; the path's last component if absent
  bool enabled = true;
};

// A request with every variable, secret and dynamic value already resolved.
struct RequestInput {
  std::string method;
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;
  std::uint64_t timeout = 0;  // seconds; only 1 to 300 is accepted for sending
  std::vector<UploadField> multipart;
  std::optional<std::string> file_path;
  bool follow_redirects = false;
  std::string cookie_mode;                   // "session" binds the send to its scope's jar
  std::vector<std::string> redact_values;    // secrets to hide in the stored history copy
  std::vector<std::string> redact_pointers;  // JSON Pointers into the response body to hide
};

// What one exchange produced.
struct ResponseOutput {
  std::uint16_t status = 0;
  std::string status_text;
  HeaderList headers;
  std::string body;  // "" when binary
  std::uint64_t elapsed_ms = 0;
  std::uint64_t size = 0;
  bool truncated = false;
  std::string url;
  std::optional<std::string> history_warning;
  bool binary = false;
  std::optional<std::string> body_base64;  // present exactly when binary
  std::string content_type;
};

// Reads a record from its object form (members by key, unknown keys skipped) or its array form
// (fields in declaration order, trailing optional ones may be left off). Types are strict; the
// refusal names the field or record concerned. No semantic check happens here.
tolvane::Result<RequestInput> read_request_input(const json::Value& value);
tolvane::Result<UploadField> read_upload_field(const json::Value& value);

// The same from the next value of `events`, which a text or a tree gives alike. Only what the
// record takes is kept; anything else is read past, so reading costs no more memory than the
// record itself. Fails with the events' message when they fail. A caller that stores nothing
// (the headless runner) has the redaction lists checked but not kept.
enum class Redaction { Keep, CheckOnly };
tolvane::Result<RequestInput> read_request_input(json::Events& events,
                                                 Redaction redaction = Redaction::Keep);

// Compact JSON with the keys in declaration order; historyWarning and bodyBase64 only when set.
std::string write_compact(const ResponseOutput& response);

// The same members as a tree object (which holds them sorted by key).
json::Value to_json(const ResponseOutput& response);

// All six keys; path and filename null when absent.
json::Value to_json(const UploadField& field);

}  // namespace engine
