/*
 * Turns a request path into a response: resolve_embedded() picks the file, serve() decompresses
 * it, content_type() names its type, and HTML also gets the policy header. A path that matches
 * nothing gets the interface document, so an unknown address is not an error.
 */
#include "shell/scheme.h"

#include <array>

namespace shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool is_html(std::string_view type) {
  return type.starts_with("text/html");
}

}  // namespace

// Decodes in a single pass, so decoded text is not decoded again: "%2541" becomes "%41".
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a trailing "%4" is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

const assets::EmbeddedFile* resolve_embedded(std::string_view request_path) {
  if (ends_with(request_path, "/")) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) return assets::find_embedded("index.html");
  // Comes after decoding, so a leading "%2F" is dropped like a plain slash.
  if (path.front() == '/') path.erase(0, 1);
  // "/docs/" has become "docs" here and tries "docs", "docs.html" and "docs/index.html"; an exact
  // name wins.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const assets::EmbeddedFile* file = assets::find_embedded(candidate)) return file;
  }
  return assets::find_embedded("index.html");
}

std::string content_type(std::string_view path, std::string_view bytes) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kByExtension{{
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  }};
  // The match is case-sensitive: "logo.PNG" misses the table and is judged by its first bytes.
  for (const auto& [extension, type] : kByExtension) {
    if (ends_with(path, extension)) return std::string(type);
  }
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("<!doctype html") || bytes.starts_with("<!DOCTYPE html") ||
      bytes.starts_with("<html")) {
    return "text/html; charset=utf-8";
  }
  if (bytes.starts_with("<svg") || bytes.starts_with("<?xml")) return "image/svg+xml";
  return "application/octet-stream";
}

tolvane::Result<SchemeResponse> serve(std::string_view request_path, std::string_view csp) {
  const assets::EmbeddedFile* file = resolve_embedded(request_path);
  if (file == nullptr) return tolvane::fail("Not found: " + std::string(request_path));
  auto bytes = assets::decompress(*file);
  if (!bytes) return tolvane::fail(bytes.error());
  SchemeResponse response;
  // Uses the path of the file found, not the one requested: "/settings" falling back to
  // "index.html" must be typed as HTML and so get the policy.
  response.content_type = content_type(file->path, *bytes);
  if (is_html(response.content_type)) {
    response.headers.emplace_back("Content-Security-Policy", std::string(csp));
  }
  // Moved only now, because content_type() had to read the bytes first.
  response.body = std::move(*bytes);
  return response;
}

}  // namespace shell
