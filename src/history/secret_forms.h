// The texts one secret value can take in what an exchange stores: the value as it is, and the
// way URLs, form bodies, JSON, HTML and Base64 write it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace history {

// One text to look for. `any_case[i]` is true where the byte at i, an ASCII letter, may stand in
// either case (hex digits of an escape, a host name's letters); every other byte matches exactly.
struct SecretForm {
  std::string text;
  std::vector<bool> any_case;
};

// A value shorter than this many characters is looked for only as it is: its encoded forms would
// be too short to tell apart from ordinary text.
inline constexpr std::size_t kEncodedFormMinChars = 4;

// The forms of a non-empty `secret` (UTF-8), each text once:
// - as it is;
// - from kEncodedFormMinChars characters on, also:
//   - percent-encoded by each set a URL or form writer uses (fragment, query, path, user
//     information, component, form body, RFC 3986 unreserved), a blank as %20 or "+", hex
//     digits in either case;
//   - as a host name (lower-cased, or punycoded where it is not ASCII), letters in either case,
//     and that host name's Base64 forms (as below);
//   - JSON-escaped, minimal or with "\/", \u escapes for non-ASCII or for <, >, &;
//   - read as the inside of a JSON string, when it holds escapes (what a JSON body that received
//     the raw value holds once read);
//   - HTML-escaped with the usual entity choices;
//   - Base64 (standard and URL-safe alphabet) at the three byte alignments: the characters that
//     depend on the value's bytes alone, wherever in a longer byte string it stands.
std::vector<SecretForm> secret_forms(std::string_view secret);

}  // namespace history
