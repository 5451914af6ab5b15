#include "history/safe_text.h"

#include <array>

#include "json/reader.h"
#include "json/writer.h"

namespace history {
namespace {

// The characters with the Unicode White_Space property, in UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace{
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

std::string_view skip_white_space(std::string_view text) {
  for (bool skipped = true; skipped && !text.empty();) {
    skipped = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        skipped = true;
        break;
      }
    }
  }
  return text;
}

bool looks_like_json(std::string_view text) {
  std::string_view rest = skip_white_space(text);
  return !rest.empty() && (rest.front() == '"' || rest.front() == '[' || rest.front() == '{');
}

bool continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The stored text, cut to kBodyLimit bytes on a character boundary when it is longer.
SafeText capped(std::string text) {
  SafeText stored{std::move(text), false};
  if (stored.text.size() > kBodyLimit) {
    std::size_t end = kBodyLimit;
    while (end > 0 && continuation_byte(stored.text[end])) --end;
    stored.text.resize(end);
    stored.cut = true;
  }
  return stored;
}

}  // namespace

SafeText safe_document(json::Value document, Secrets secrets) {
  redact_json(document, secrets);
  return capped(json::write_pretty(document));
}

SafeText safe_text(std::string_view body, Secrets secrets) {
  auto document = json::parse(body);
  if (document) return safe_document(std::move(*document), secrets);
  if (looks_like_json(body)) return capped(std::string(kMarker));
  return capped(replace_secrets(body, secrets));
}

}  // namespace history
