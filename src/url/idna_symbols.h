// The symbol code points where UTS #46 and IDNA2008 disagree (internal to the
// url module).
#pragma once

namespace url {

// Whether `c` is a symbol or punctuation code point (Bidi_Class ON) that UTS #46
// treats as valid in a label although IDNA2008 disallows it, such as U+2603 ☃
// or U+1F4A9 💩.
bool is_uts46_valid_symbol(char32_t c);

}  // namespace url
