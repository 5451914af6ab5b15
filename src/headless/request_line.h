// One request line, read without building its tree, and the reply line written for it.
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"
#include "support/result.h"

namespace headless {

// The three members the runner uses; every other member is ignored, and a line whose value is
// not an object has none of them. Of a member given twice, the last counts.
struct RequestLine {
  std::string scope = "default";    // the member `scope` when it is a string: the cookie jar's key
  std::string_view input = "null";  // the text of the member `input`, within the line's text
  std::string id = "null";          // the member `id` as write_compact writes it, to be echoed
};

// Reads the line's members from its events, so that what the line costs beyond its own text is
// about the text of its `id` and `scope`: no other value is kept. Fails with the JSON reader's
// message when `text` is not exactly one JSON value. `input` points into `text`.
tolvane::Result<RequestLine> read_request_line(std::string_view text);

// The reply line around its id: `before_id`, the id's text and `after_id`, written one after the
// other, make {"id":…,"response":…} for a response or {"error":…,"id":…} for a failure: compact,
// the members of every object in ascending byte order, ended by one line feed. The id goes out
// as it is, never copied.
struct ReplyLine {
  std::string before_id;
  std::string after_id;
};
ReplyLine reply_line(tolvane::Result<json::Value> outcome);

}  // namespace headless
