// One request line, read from its JSON tree, and the reply line written for it.
#pragma once

#include <string>

#include "json/value.h"
#include "support/result.h"

namespace headless {

// The three members the runner uses; every other member is ignored, and a line whose value is
// not an object has none of them.
struct RequestLine {
  std::string scope = "default";  // the member `scope` when it is a string: the cookie jar's key
  json::Value input;              // the member `input`: the request; null when absent
  json::Value id;                 // the member `id`, echoed in the reply; null when absent
};

RequestLine read_request_line(json::Value line);

// {"id":…,"response":…} for a response, {"error":…,"id":…} for a failure: compact, the members
// of every object in ascending byte order, ended by one line feed.
std::string reply_line(json::Value id, tolvane::Result<json::Value> outcome);

}  // namespace headless
