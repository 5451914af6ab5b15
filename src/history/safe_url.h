// The stored form of a request or response URL.
#pragma once

#include <string>
#include <string_view>

#include "history/redaction.h"

namespace history {

// A URL that parses as an absolute URL is stored with each query pair through the pair rule
// (pairs read and written as application/x-www-form-urlencoded; no query at all when there is no
// pair), without user name and password, in its standard serialisation. Text that does not parse
// stays as it is. Then each secret value is replaced in the percent-encoded form it takes in a URL
// path, and in its plain form; finally the whole text is masked.
// The query is masked before it is split into pairs, so a value holding "&" or "=" is hidden
// whole rather than spread over pairs that no longer hold it.
std::string safe_url(std::string_view url, const Redaction& redaction);

}  // namespace history
