#include "importer/white_space.h"

#include "support/utf8.h"

namespace importer {
namespace {

// The length of the sequence `lead` starts, 0 for a byte that cannot start one.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point `sequence` encodes; `sequence` is one valid UTF-8 sequence.
char32_t decode(std::string_view sequence) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = byte(0) & kLeadMask[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// The white-space sequence at the start of `text`: its length, or 0 when text starts otherwise.
std::size_t leading_space(std::string_view text) {
  std::size_t length = sequence_length(static_cast<unsigned char>(text.front()));
  if (length == 0 || length > text.size()) return 0;
  auto sequence = text.substr(0, length);
  if (!tolvane::is_utf8(sequence)) return 0;
  return is_white_space(decode(sequence)) ? length : 0;
}

// The same at the end of `text`.
std::size_t trailing_space(std::string_view text) {
  std::size_t start = text.size() - 1;
  // Continuation bytes (10xxxxxx) belong to a sequence that starts further back.
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  auto sequence = text.substr(start);
  return leading_space(sequence) == sequence.size() ? sequence.size() : 0;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_start(std::string_view text) {
  while (!text.empty()) {
    std::size_t space = leading_space(text);
    if (space == 0) break;
    text.remove_prefix(space);
  }
  return text;
}

std::string_view trim(std::string_view text) {
  text = trim_start(text);
  while (!text.empty()) {
    std::size_t space = trailing_space(text);
    if (space == 0) break;
    text.remove_suffix(space);
  }
  return text;
}

}  // namespace importer
