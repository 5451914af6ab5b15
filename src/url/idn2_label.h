// Single-label IDNA steps on top of libidn2 (internal to the url module).
//
// libidn2 follows IDNA2008 where UTS #46, as the URL parser uses it, is more
// lenient: it refuses hyphens at the start, end or positions 3-4 of a label
// (CheckHyphens=false allows them) and the symbols IDNA2008 disallows but
// UTS #46 allows (see idna_symbols.h). These helpers hide both from libidn2:
// such code points are swapped for a neutral stand-in letter while libidn2
// looks at the label, and swapped back afterwards. libidn2 also keeps to DNS
// lengths, which the URL parser does not: a label too long for it is mapped in
// pieces and checked whole.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace url::idn2 {

// UTS #46 mapping and normalization of one label (no "." or other full stops
// in it): mapped code points replaced, ignored ones dropped, NFC applied. The
// result may contain "." when a code point maps to one (U+2488 → "1.").
// Fails when libidn2 finds the label invalid.
tolvane::Result<std::u32string> map_label(std::u32string_view label);

// What validation learned about a label.
struct LabelCheck {
  bool right_to_left = false;  // has a code point of bidi class R, AL or AN
};

// UTS #46 validity criteria for an already-mapped, non-empty label: no
// leading "xn--", no leading combining mark, only valid code points, the
// CONTEXTJ rules and the RFC 5893 bidi rule for right-to-left labels.
tolvane::Result<LabelCheck> check_label(std::u32string_view label);

}  // namespace url::idn2
