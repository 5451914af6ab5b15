/*
 * Checks downloaded bytes, derives a file name from their address and writes the two as compact
 * JSON. document_text gives the first failure it meets, so the order of its checks decides which
 * message the user sees.
 */
#include "importer/document.h"

#include "importer/messages.h"
#include "importer/white_space.h"
#include "json/writer.h"
#include "support/utf8.h"

namespace importer {
namespace {

bool starts_like_html(std::string_view text) {
  // 14 is the length of "<!doctype html", the longer prefix; lowering A to Z lets "<!DOCTYPE HTML"
  // match too.
  std::string head(trim_start(text).substr(0, 14));
  for (char& c : head) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return head.starts_with("<!doctype html") || head.starts_with("<html");
}

}  // namespace

std::string import_file_name(const url::Url& address) {
  const auto* segments = std::get_if<url::PathSegments>(&address.path);
  // A path ending in "/a/b.json" gives "b.json"; one ending in "/a/" has an empty last segment and
  // gives the default.
  if (segments == nullptr || segments->empty() || segments->back().empty()) {
    return std::string(kDefaultFileName);
  }
  return segments->back();
}

tolvane::Result<std::string> document_text(std::string bytes) {
  if (!tolvane::is_utf8(bytes)) return tolvane::fail(kNotUtf8);
  if (trim(bytes).empty()) return tolvane::fail(kBlank);
  if (starts_like_html(bytes)) return tolvane::fail(kWebPage);
  return bytes;
}

std::string write_compact(const ImportDocument& document) {
  std::string out = "{\"text\":";
  json::append_quoted(out, document.text);
  out += ",\"filename\":";
  json::append_quoted(out, document.filename);
  out += '}';
  return out;
}

}  // namespace importer
