// Serving the embedded interface over the shell's custom URI scheme: which embedded file a
// request path names, and the response that carries it. Free of any toolkit type so it can be
// checked on its own.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/embedded.h"
#include "support/result.h"

namespace shell {

// The scheme the window loads the interface from. It is registered as secure, so the page is a
// secure context.
inline constexpr std::string_view kScheme = "tolvane";
// The address of the interface document.
inline constexpr std::string_view kStartUrl = "tolvane://localhost/";

// Decodes %XX escapes; a "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decode(std::string_view text);

// The embedded file for a request path: one trailing "/" removed, escapes decoded, an empty path
// meaning "index.html", the leading "/" dropped; then the path itself, the path with ".html",
// the path with "/index.html", and finally "index.html". Null only when even "index.html" is
// missing.
const assets::EmbeddedFile* resolve_embedded(std::string_view request_path);

// The media type for a file, from its extension, else from its first bytes.
std::string content_type(std::string_view path, std::string_view bytes);

struct SchemeResponse {
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The full response for a request path: the decompressed bytes, the media type and, for an HTML
// document, `csp` as its Content-Security-Policy header.
tolvane::Result<SchemeResponse> serve(std::string_view request_path, std::string_view csp);

}  // namespace shell
