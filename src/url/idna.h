// Domain to ASCII (internal to the url module): UTS #46 processing with the
// options the WHATWG URL Standard uses for hosts of special URLs.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace url {

// "domain to ASCII" with beStrict false. `domain` is UTF-8 (already
// percent-decoded). An ASCII domain with no label starting "xn--" is only
// lowercased. Any other goes through UTS #46 ToASCII, nontransitional, with
// CheckBidi and CheckJoiners on and CheckHyphens, UseSTD3ASCIIRules and
// VerifyDnsLength off: hyphens anywhere in a label, empty labels and labels or
// domains of any length pass, and a Punycode label must not decode to a label
// that itself starts with "xn--". The bidi rule holds each label that has
// right-to-left characters, on its own; the other labels of such a domain
// (digits alone, say) are not held to it. The result must be non-empty and
// free of forbidden domain code points.
tolvane::Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace url
