// Path-segment rules of the URL parser (internal to the url module): dot
// segments, Windows drive letters and path shortening.
#pragma once

#include <string_view>

#include "url/url.h"

namespace url {

// "." or "%2e" (any case).
bool is_single_dot_segment(std::string_view segment);

// "..", ".%2e", "%2e." or "%2e%2e" (any case).
bool is_double_dot_segment(std::string_view segment);

// An ASCII letter followed by ":" or "|".
bool is_windows_drive_letter(std::string_view text);

// An ASCII letter followed by ":".
bool is_normalized_windows_drive_letter(std::string_view text);

// Whether text begins with a Windows drive letter that ends there or is
// followed by "/", "\", "?" or "#".
bool starts_with_windows_drive_letter(std::string_view text);

// Removes the last path segment, except a lone drive letter of a file URL.
void shorten_path(Url& url);

}  // namespace url
