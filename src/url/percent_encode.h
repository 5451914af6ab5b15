// Percent-encoding as the WHATWG URL Standard defines it: the named
// percent-encode sets, UTF-8 percent-encoding of text, and percent-decoding.
#pragma once

#include <string>
#include <string_view>

namespace url {

// The standard's percent-encode sets, each a superset of the one before it
// (except special_query, which adds U+0027 (') to query).
enum class EncodeSet {
  c0_control,       // C0 controls and every code point above U+007E
  fragment,         // + space " < > `
  query,            // c0_control + space " # < >
  special_query,    // query + '
  path,             // query + ? ^ ` { }
  userinfo,         // path + / : ; = @ [ \ ] ^ |
  component,        // userinfo + $ % & + ,
  form_urlencoded,  // component + ! ' ( ) ~
};

// Whether the byte must be encoded under the set. Every byte of a non-ASCII
// UTF-8 sequence is in every set.
bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends `text` (UTF-8) with every byte in `set` written as %XX (uppercase
// hex). With space_as_plus, U+0020 becomes "+" instead.
void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus = false);

// The UTF-8 percent-encoding of `text` under `set`.
std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus = false);

// Byte-wise percent-decoding: each "%" followed by two hex digits becomes that
// byte; anything else is copied as is. The result may not be valid UTF-8.
std::string percent_decode(std::string_view input);

}  // namespace url
