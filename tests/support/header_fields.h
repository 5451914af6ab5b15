// Reading header lists the way HTTP compares them: names without regard to ASCII case, list
// values as comma-separated tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/message.h"

namespace loopback::detail {

bool equals_ignoring_case(std::string_view a, std::string_view b);

// s without leading and trailing spaces and tabs.
std::string_view trim_blanks(std::string_view s);

// The values of every header named name, in order.
std::vector<std::string> values_of(const Headers& headers, std::string_view name);

bool has_header(const Headers& headers, std::string_view name);

// Whether any comma-separated element of the named headers' values equals token, ignoring case.
bool has_token(const Headers& headers, std::string_view name, std::string_view token);

}  // namespace loopback::detail
