// UTF-8 validation (RFC 3629): no overlong form, no surrogate, nothing above U+10FFFF.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolvane {

// What a multi-byte sequence cut off by the end of the bytes counts as.
enum class CutTail { Invalid, Allowed };

namespace utf8_detail {

// The length of the sequence `lead` starts and the range its second byte must lie in; length 0
// for a byte that cannot start one.
struct Lead {
  std::size_t length;
  unsigned char low;
  unsigned char high;
};

inline Lead lead_of(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

inline bool all_ascii(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace utf8_detail

// True when `bytes` is well-formed UTF-8; with CutTail::Allowed a sequence that is valid so far
// but cut off by the end of the bytes is accepted too.
inline bool is_utf8(std::string_view bytes, CutTail tail = CutTail::Invalid) {
  using namespace utf8_detail;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8 && all_ascii(p)) {
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    Lead lead = lead_of(*p);
    if (lead.length == 0) return false;
    const auto available = static_cast<std::size_t>(end - p);
    for (std::size_t i = 1; i < lead.length; ++i) {
      if (i == available) return tail == CutTail::Allowed;
      bool ok = i == 1 ? (p[1] >= lead.low && p[1] <= lead.high) : (p[i] & 0xC0) == 0x80;
      if (!ok) return false;
    }
    p += lead.length;
  }
  return true;
}

}  // namespace tolvane
