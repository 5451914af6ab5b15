/*
 * Converts between form-encoded text and ordered name-value pairs; duplicates and order are kept
 * both ways, and both directions sanitize to valid UTF-8.
 */
#include "url/form_urlencoded.h"

#include <algorithm>

#include "url/percent_encode.h"
#include "url/utf8.h"

namespace url::form_urlencoded {
namespace {

std::string decode_part(std::string_view part) {
  std::string spaced(part);
  // Must precede percent-decoding, or a "+" written as "%2B" would also turn into a space:
  // "a+b%2Bc" gives "a b+c".
  std::replace(spaced.begin(), spaced.end(), '+', ' ');
  return utf8::sanitize(percent_decode(spaced));
}

}  // namespace

Pairs parse(std::string_view bytes) {
  Pairs pairs;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t amp = std::min(bytes.find('&', start), bytes.size());
    const std::string_view sequence = bytes.substr(start, amp - start);
    if (!sequence.empty()) {
      const std::size_t eq = std::min(sequence.find('='), sequence.size());
      const std::string_view value = eq < sequence.size() ? sequence.substr(eq + 1) : "";
      pairs.emplace_back(decode_part(sequence.substr(0, eq)), decode_part(value));
    }
    // Without a further "&", amp is the input's size, so start passes it and the loop ends.
    start = amp + 1;
  }
  return pairs;
}

std::string serialize(const Pairs& pairs) {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i != 0) out += '&';
    percent_encode_append(out, utf8::sanitize(pairs[i].first), EncodeSet::form_urlencoded, true);
    out += '=';
    percent_encode_append(out, utf8::sanitize(pairs[i].second), EncodeSet::form_urlencoded, true);
  }
  return out;
}

}  // namespace url::form_urlencoded
