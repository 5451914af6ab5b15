// Checks and shapes the method and the header list of a request before it is sent.
#pragma once

#include <string_view>

#include "engine/records.h"
#include "support/result.h"

namespace engine {

// An RFC 9110 token: one or more of the visible ASCII characters other than delimiters.
bool is_token(std::string_view text);

// A header value may hold any byte but control characters other than tab, and DEL.
bool is_valid_header_value(std::string_view value);

// Moves the values of a repeated name next to its first occurrence, keeping their order.
HeaderList group_by_name(HeaderList pairs);

// Validates every pair in list order (the first bad name or value fails, named by the header's
// name as given), lower-cases the names and groups the values of a repeated name at the place of
// its first occurrence, keeping their order.
tolvane::Result<HeaderList> prepare_headers(HeaderList headers);

}  // namespace engine
