/*
 * Tests the length and prefix first, then each byte against a fixed set.
 */
#include "vault/reference.h"

namespace vault {
namespace {

// Explicit ranges keep the answer independent of the locale, unlike isalnum.
bool allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

}  // namespace

bool is_reference(std::string_view reference) {
  if (reference.size() > kMaxReferenceBytes || !reference.starts_with(kReferencePrefix)) {
    return false;
  }
  for (char c : reference) {
    if (!allowed(c)) return false;
  }
  return true;
}

}  // namespace vault
