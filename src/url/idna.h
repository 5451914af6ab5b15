// Domain to ASCII (internal to the url module): UTS #46 processing with the
// options the WHATWG URL Standard uses for hosts of special URLs.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace url {

// "domain to ASCII" with beStrict false: UTS #46 ToASCII, non-transitional,
// CheckBidi and CheckJoiners on, CheckHyphens, UseSTD3ASCIIRules and
// VerifyDnsLength off; then the result must be non-empty and free of forbidden
// domain code points. `domain` is UTF-8 (already percent-decoded). Labels and
// the domain may be of any length, before and after Punycode. In a domain with
// a right-to-left label every other label must meet the bidi rule too, except
// a label of ASCII digits alone.
//
// Non-ASCII labels go through libidn2, which follows IDNA2008 and its own
// Unicode version; where that is stricter than UTS #46 this refuses too: code
// points newer than libidn2's tables, the few non-symbol code points UTS #46
// allows but IDNA2008 does not, and a run of combining marks too long for
// libidn2 to map in one piece. Hyphen positions, UTS #46-only symbols and
// libidn2's DNS length limits are handled.
tolvane::Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace url
