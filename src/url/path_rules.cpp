/*
 * Classifies path segments by their text and shortens a URL's path by one segment. The dot checks
 * accept percent-encoded dots in either case, and the drive letter checks build on one another,
 * from the two-character form to the normalized one that shortening protects.
 */
#include "url/path_rules.h"

namespace url {
namespace {

bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `lower` must already be lowercase, as only `text` is folded; adding 32 turns "E" into "e", so
// "%2E" matches "%2e".
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_case(segment, ".%2e") ||
         equals_ignoring_case(segment, "%2e.") || equals_ignoring_case(segment, "%2e%2e");
}

bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view text) {
  if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
  if (text.size() == 2) return true;
  const char third = text[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

void shorten_path(Url& url) {
  // The path must hold segments: std::get throws on an opaque one.
  auto& segments = std::get<PathSegments>(url.path);
  // For a file URL, "C:" alone survives "..", while "C:/a" still loses "a". An empty path is left
  // as it is.
  if (url.scheme == "file" && segments.size() == 1 &&
      is_normalized_windows_drive_letter(segments.front())) {
    return;
  }
  if (!segments.empty()) segments.pop_back();
}

}  // namespace url
