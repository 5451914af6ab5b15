/*
 * Repairs ill-formed UTF-8 and encodes single code points. Sanitizing repeatedly decodes one
 * sequence, copies it when well-formed or writes U+FFFD when not, and advances by the length the
 * decoder reports. That length is at least one, so the loop always ends.
 */
#include "url/utf8.h"

#include <cstddef>
#include <cstdint>

namespace url::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One decoded step: the code point and how many bytes it used.
struct Step {
  char32_t code_point;
  std::size_t length;
  bool well_formed;
};

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the sequence at `at`, following the "maximal subpart" rule: an
// ill-formed sequence yields one U+FFFD for the longest valid prefix.
Step decode_one(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t needed = 0;
  char32_t value = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // 0xC0 and 0xC1 could only start overlong forms and are left to the final branch, as are stray
  // continuation bytes and leads above 0xF4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    value = lead & 0x0F;
    // Narrowing the second byte's range rules out overlong forms (0xE0, 0xF0), surrogates (0xED)
    // and values above U+10FFFF (0xF4) without checking the finished value.
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    value = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return {kReplacement, 1, false};
  }
  std::size_t length = 1;
  for (; length <= needed; ++length) {
    if (at + length >= bytes.size()) return {kReplacement, length, false};
    const auto byte = static_cast<unsigned char>(bytes[at + length]);
    // The offending byte is not counted, so it is decoded afresh: E2 82 41 yields one U+FFFD and
    // then "A".
    if (byte < lower || byte > upper || !is_continuation(byte))
      return {kReplacement, length, false};
    // Only the second byte has a special range; later ones take any continuation byte.
    lower = 0x80;
    upper = 0xBF;
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, length, true};
}

}  // namespace

// Expects a scalar value, since surrogates are not rejected. U+20AC takes the three-byte branch
// and becomes E2 82 AC.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string sanitize(std::string_view bytes) {
  std::string out;
  // Only a starting size: one bad byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Step step = decode_one(bytes, at);
    if (!step.well_formed) {
      append(out, kReplacement);
    } else {
      out.append(bytes.substr(at, step.length));
    }
    at += step.length;
  }
  return out;
}

}  // namespace url::utf8
