/*
 * Splits a body into wrapping and JSON document, and joins them again. Reading tries the strictest
 * shape first: the bare document, then the text after a mark or guard, then the argument of a
 * call. The helpers work on byte offsets into the same view, so the wrapping can be cut out
 * exactly as received. The check for text that merely begins like JSON shares the guard skipping
 * with the reader, so both agree on where a document may start.
 */
#include "history/json_body.h"

#include <array>

#include "json/reader.h"
#include "json/writer.h"

namespace history {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 3> kGuards{")]}'", "for(;;);", "while(1);"};

// The characters with the Unicode White_Space property, in UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace{
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

// Each round tries every sequence at the current offset and starts over after a match, since the
// sequences are one to three bytes long. The result may equal the text's size, so callers test the
// offset before indexing.
std::size_t skip_white_space(std::string_view text, std::size_t at) {
  for (bool skipped = true; skipped && at < text.size();) {
    skipped = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.substr(at).starts_with(space)) {
        at += space.size();
        skipped = true;
        break;
      }
    }
  }
  return at;
}

// Where a document may begin: after white space, a byte order mark and a guard, each optional
// (")]}'" may be followed by a comma), and white space again.
std::size_t after_guard(std::string_view body) {
  std::size_t at = 0;
  if (body.starts_with(kByteOrderMark)) at = kByteOrderMark.size();
  at = skip_white_space(body, at);
  for (std::string_view guard : kGuards) {
    if (!body.substr(at).starts_with(guard)) continue;
    at += guard.size();
    // For ")]}',", a newline and "{", the guard ends at 4, the comma moves the offset to 5 and the
    // white space to 6, where the document starts.
    if (guard == kGuards[0] && body.substr(at).starts_with(',')) ++at;
    break;
  }
  return skip_white_space(body, at);
}

bool name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

// The dot lets a call on a member such as `a.b(` count as one name.
bool name_part(char c) {
  return name_start(c) || (c >= '0' && c <= '9') || c == '.';
}

// Just past the "(" of a call `name (` starting at `at`, or npos.
std::size_t call_open(std::string_view body, std::size_t at) {
  if (at >= body.size() || !name_start(body[at])) return std::string_view::npos;
  while (at < body.size() && name_part(body[at])) ++at;
  at = skip_white_space(body, at);
  return at < body.size() && body[at] == '(' ? at + 1 : std::string_view::npos;
}

// The ")" that closes the call when only white space and one optional ";" follow it, or npos.
std::size_t call_close(std::string_view body, std::size_t open) {
  // Searching from the end keeps a ")" inside the argument from closing the call. In
  // `cb({"a":")"});` the open offset is 3 and the last ")" is at 12, so the argument is the 9
  // bytes between them.
  const std::size_t close = body.rfind(')');
  if (close == std::string_view::npos || close < open) return std::string_view::npos;
  std::size_t at = skip_white_space(body, close + 1);
  if (at < body.size() && body[at] == ';') at = skip_white_space(body, at + 1);
  return at == body.size() ? close : std::string_view::npos;
}

// A digit or a letter does not count, so plain text such as "404 not found" is not taken for JSON.
bool opens_json(std::string_view body, std::size_t at) {
  return at < body.size() && (body[at] == '"' || body[at] == '[' || body[at] == '{');
}

}  // namespace

std::optional<JsonBody> read_json_body(std::string_view body) {
  // White space around a bare document is not kept: prefix and suffix are empty, and writing gives
  // only the pretty form.
  if (auto bare = json::parse(body)) return JsonBody{"", std::move(*bare), ""};
  const std::size_t start = after_guard(body);
  // At offset 0 there was nothing to skip, and parsing would repeat the attempt that just failed.
  if (start > 0) {
    if (auto guarded = json::parse(body.substr(start))) {
      return JsonBody{std::string(body.substr(0, start)), std::move(*guarded), ""};
    }
  }
  const std::size_t open = call_open(body, start);
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = call_close(body, open);
  if (close == std::string_view::npos) return std::nullopt;
  auto argument = json::parse(body.substr(open, close - open));
  if (!argument) return std::nullopt;
  // The prefix ends with "(" and the suffix starts with ")", so writing puts the new document back
  // between them.
  return JsonBody{std::string(body.substr(0, open)), std::move(*argument),
                  std::string(body.substr(close))};
}

std::string write_json_body(const JsonBody& body) {
  return body.prefix + json::write_pretty(body.document) + body.suffix;
}

bool looks_like_json(std::string_view body) {
  return opens_json(body, after_guard(body));
}

}  // namespace history
