/*
 * Walks the tree one reference token at a time: find_pointer cuts the text at each '/', and step
 * looks the piece up as a member name or an element index. A null from step ends the walk and
 * becomes the answer. The result points into the tree itself, so replace_pointer can assign
 * through it.
 */
#include "json/pointer.h"

#include <charconv>
#include <optional>
#include <string>

namespace json {
namespace {

// RFC 6901 section 4: transform "~1" to "/" first, then "~0" to "~".
std::string unescape_token(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  for (std::size_t i = 0; i < token.size(); ++i) {
    // One pass is enough: "~01" becomes "~1" and not "/", because the '1' is never read again
    // together with the new '~'.
    if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
      out.push_back(token[i + 1] == '1' ? '/' : '~');
      ++i;
    } else {
      out.push_back(token[i]);
    }
  }
  return out;
}

std::optional<std::size_t> array_index(std::string_view token) {
  if (token.empty() || (token.size() > 1 && token[0] == '0')) return std::nullopt;
  std::size_t index = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
  // from_chars stops at the first non-digit, so "1x" parses as 1 but leaves `end` short; an index
  // too large for size_t sets `ec`.
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return index;
}

Value* step(Value& current, std::string_view raw_token) {
  if (current.is_object()) return current.as_object().find(unescape_token(raw_token));
  if (current.is_array()) {
    auto index = array_index(raw_token);
    auto& items = current.as_array();
    return index && *index < items.size() ? &items[*index] : nullptr;
  }
  return nullptr;
}

}  // namespace

Value* find_pointer(Value& root, std::string_view pointer) {
  if (pointer.empty()) return &root;
  if (pointer.front() != '/') return nullptr;
  Value* current = &root;
  std::size_t start = 1;
  while (current != nullptr) {
    // "/a/b" gives "a" (start 1, slash 2), then "b" (start 3, no slash). "/a/" ends with an empty
    // token, which looks for a member named "".
    std::size_t slash = pointer.find('/', start);
    std::string_view token = pointer.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    current = step(*current, token);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return current;
}

const Value* find_pointer(const Value& root, std::string_view pointer) {
  return find_pointer(const_cast<Value&>(root), pointer);
}

bool replace_pointer(Value& root, std::string_view pointer, Value value) {
  Value* target = find_pointer(root, pointer);
  if (target == nullptr) return false;
  *target = std::move(value);
  return true;
}

}  // namespace json
