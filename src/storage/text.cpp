/*
 * Counts the characters of UTF-8 text by skipping bytes whose top bits are 10, and stops once the
 * limit is passed.
 */
#include "storage/text.h"

namespace storage {
namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

bool chars_at_most(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return true;  // never more characters than bytes
  std::size_t count = 0;
  for (char c : text) {
    // With limit 1, the bytes C3 A9 miss the size shortcut, but only C3 counts, so the text
    // passes.
    if (!is_continuation(static_cast<unsigned char>(c)) && ++count > limit) return false;
  }
  return true;
}

}  // namespace storage
