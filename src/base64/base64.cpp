/*
 * Converts between bytes and padded Base64, working in 24-bit groups of three bytes or four
 * characters. decode is strict: line breaks, missing padding and non-zero spare bits are errors
 * that end it without partial output.
 */
#include "base64/base64.h"

#include <array>
#include <cstdint>

namespace base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Inverts kAlphabet at compile time: 'A' gives 0, 'a' gives 26. '=' stays kInvalid, which is how
// decode catches misplaced padding.
constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kTable = make_table();

tolvane::Error invalid(std::size_t offset, std::string_view what) {
  return tolvane::fail("invalid Base64: " + std::string(what) + " at offset " +
                       std::to_string(offset));
}

}  // namespace

std::string encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto byte = [&](std::size_t k) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended over the rest
    // of the group.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    // "Man" is 0x4D616E, split into 19, 22, 5 and 46: "TWFu".
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(group >> shift) & 63]);
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Absent bytes count as zero: "M" gives 0x4D0000, so 19 and 16, then padding: "TQ==".
    std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

tolvane::Result<std::string> decode(std::string_view text) {
  if (text.size() % 4 != 0) return tolvane::fail("invalid Base64: length is not a multiple of 4");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    std::size_t padding = 0;
    // Padding is recognised only at the end of the last group; in "TQ=x" the '=' is read as a
    // character and refused.
    if (last) padding = text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4 - padding; ++k) {
      std::uint8_t v = kTable[static_cast<unsigned char>(text[i + k])];
      if (v == kInvalid) {
        return invalid(i + k, text[i + k] == '=' ? "misplaced padding" : "invalid character");
      }
      group |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
    }
    // Bits that no output byte uses must be zero, so each byte string has one encoding.
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) {
      // "TR==" leaves 0x1000 in the unused bits and is refused at offset 1, its last character
      // before the padding.
      return invalid(i + 3 - padding, "non-zero unused bits");
    }
    out.push_back(static_cast<char>(group >> 16));
    if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

}  // namespace base64
