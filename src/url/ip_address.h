// IPv4 and IPv6 address parsers (internal to the url module; hosts use them).
#pragma once

#include <string_view>

#include "support/result.h"
#include "url/host.h"

namespace url {

// The "ends in a number" checker: whether a domain's last label looks numeric,
// so that the domain must be parsed as an IPv4 address.
bool ends_in_a_number(std::string_view domain);

// The IPv4 parser: one to four dot-separated decimal, octal (leading 0) or hex
// (leading 0x) numbers; the last one fills the remaining bytes.
tolvane::Result<Ipv4Address> parse_ipv4(std::string_view input);

// The IPv6 parser for the text between the brackets.
tolvane::Result<Ipv6Address> parse_ipv6(std::string_view input);

}  // namespace url
