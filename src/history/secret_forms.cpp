/*
 * Spells out the texts under which one secret value may turn up in stored data. secret_forms
 * starts with the value itself and passes a long enough value on to one helper per kind of
 * encoding. The helpers build their texts in a FormText, which keeps a case flag beside each byte,
 * and hand them to one shared FormSet. That set drops empty texts and merges equal ones, so
 * helpers may repeat each other freely, and the result comes out in the order of the texts, not of
 * the calls.
 */
#include "history/secret_forms.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

#include "base64/base64.h"
#include "json/reader.h"
#include "url/host.h"
#include "url/percent_encode.h"

namespace history {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Builds one form byte by byte, marking where case does not matter.
class FormText {
 public:
  void exact(std::string_view bytes) {
    form_.text += bytes;
    // resize fills only the new positions, so flags from earlier calls stay and any_case remains
    // as long as text.
    form_.any_case.resize(form_.text.size(), false);
  }
  void any_case(std::string_view bytes) {
    form_.text += bytes;
    form_.any_case.resize(form_.text.size(), true);
  }
  // `prefix` (exact) followed by `digits` hex digits of `value`, in either case.
  void hex(std::string_view prefix, std::uint32_t value, int digits) {
    exact(prefix);
    // Highest digit first: for 0x2F and two digits, shift is 4 and then 0, which gives '2' and
    // 'F'.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      any_case(std::string_view(&kHex[(value >> shift) & 0xF], 1));
    }
  }
  SecretForm take() { return std::move(form_); }

 private:
  SecretForm form_;
};

// Each distinct text once; a text found with different case rules keeps the looser of them.
class FormSet {
 public:
  void add(SecretForm form) {
    if (form.text.empty()) return;
    auto [at, inserted] = forms_.try_emplace(form.text, form.any_case);
    if (inserted) return;
    // Equal texts have equal lengths, so the flags line up. A value "token1" is added first as the
    // exact plain text; if the host form brings the same text in any case, the letters become free
    // in case.
    for (std::size_t i = 0; i < form.any_case.size(); ++i) {
      if (form.any_case[i]) at->second[i] = true;
    }
  }
  std::vector<SecretForm> take() {
    std::vector<SecretForm> out;
    out.reserve(forms_.size());
    for (auto& [text, any_case] : forms_) out.push_back({text, std::move(any_case)});
    return out;
  }

 private:
  std::map<std::string, std::vector<bool>> forms_;
};

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool unreserved(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
         b == '.' || b == '_' || b == '~';
}

template <class Encoded>
SecretForm percent_encoded(std::string_view secret, Encoded encoded, bool blank_as_plus) {
  FormText form;
  for (char c : secret) {
    const auto b = static_cast<unsigned char>(c);
    // Tested before the set, so that a blank becomes "+" even where the set would write %20.
    if (blank_as_plus && b == ' ') {
      form.exact("+");
    } else if (encoded(b)) {
      form.hex("%", b, 2);
    } else {
      form.exact(std::string_view(&c, 1));
    }
  }
  return form.take();
}

void add_percent_forms(FormSet& forms, std::string_view secret) {
  constexpr std::array kSets{url::EncodeSet::fragment,       url::EncodeSet::query,
                             url::EncodeSet::special_query,  url::EncodeSet::path,
                             url::EncodeSet::userinfo,       url::EncodeSet::component,
                             url::EncodeSet::form_urlencoded};
  // Two ways to write a blank times eight sets give sixteen candidates; for a value of letters and
  // digits they are all one text.
  for (bool plus : {false, true}) {
    for (url::EncodeSet set : kSets) {
      forms.add(percent_encoded(
          secret, [set](unsigned char b) { return url::in_encode_set(b, set); }, plus));
    }
    forms.add(percent_encoded(
        secret, [](unsigned char b) { return !unreserved(b); }, plus));
  }
}

// The code points of valid UTF-8; nothing for other bytes.
std::optional<std::vector<std::uint32_t>> code_points(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0x80 to 0xBF cannot start a character, 0xC0 and 0xC1 could only start overlong ones, and
    // leads above 0xF4 lie beyond U+10FFFF. The last test keeps the loop below inside the text.
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) {
      return std::nullopt;
    }
    // The mask keeps the payload bits of the lead: for C3 A9 it is 0x7F >> 2 = 0x1F, leaving 0x03,
    // and then 0x03 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

// add_json_forms sets these by position, so their order matters.
struct JsonEscapes {
  bool solidus = false;  // "/" as "\/"
  bool ascii = false;    // every non-ASCII character as \u escapes
  bool html = false;     // <, >, &, U+2028 and U+2029 as \u escapes
};

void append_json_character(FormText& form, std::uint32_t cp, std::string_view raw,
                           JsonEscapes escapes) {
  static constexpr std::array<std::pair<char, std::string_view>, 7> kShort{{{'"', "\\\""},
                                                                            {'\\', "\\\\"},
                                                                            {'\b', "\\b"},
                                                                            {'\f', "\\f"},
                                                                            {'\n', "\\n"},
                                                                            {'\r', "\\r"},
                                                                            {'\t', "\\t"}}};
  for (const auto& [c, escaped] : kShort) {
    if (cp == static_cast<unsigned char>(c)) return form.exact(escaped);
  }
  const bool html_escaped =
      escapes.html && (cp == '<' || cp == '>' || cp == '&' || cp == 0x2028 || cp == 0x2029);
  if (cp < 0x20 || html_escaped || (escapes.ascii && cp >= 0x80 && cp <= 0xFFFF)) {
    return form.hex("\\u", cp, 4);
  }
  if (escapes.ascii && cp > 0xFFFF) {
    const std::uint32_t offset = cp - 0x10000;
    form.hex("\\u", 0xD800 + (offset >> 10), 4);
    return form.hex("\\u", 0xDC00 + (offset & 0x3FF), 4);
  }
  if (escapes.solidus && cp == '/') return form.exact("\\/");
  form.exact(raw);
}

SecretForm json_escaped(std::string_view secret, const std::vector<std::uint32_t>& points,
                        JsonEscapes escapes) {
  FormText form;
  std::size_t at = 0;
  for (std::uint32_t cp : points) {
    // The number of UTF-8 bytes the code point takes, so that the raw bytes of an unescaped
    // character can be cut out of the secret.
    const std::size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    append_json_character(form, cp, secret.substr(at, length), escapes);
    at += length;
  }
  return form.take();
}

void add_json_forms(FormSet& forms, std::string_view secret) {
  if (auto points = code_points(secret)) {
    for (JsonEscapes escapes :
         {JsonEscapes{}, JsonEscapes{true, false, false}, JsonEscapes{false, true, false},
          JsonEscapes{true, true, false}, JsonEscapes{false, false, true}}) {
      forms.add(json_escaped(secret, *points, escapes));
    }
  }
  // A value that holds escapes and was put raw inside a JSON string reads back decoded.
  if (secret.find('\\') == std::string_view::npos) return;
  auto decoded = json::parse("\"" + std::string(secret) + "\"");
  if (!decoded.ok() || !decoded->is_string()) return;
  FormText form;
  form.exact(decoded->as_string());
  forms.add(form.take());
}

// The entity each HTML escaper writes for & < > " ' (nothing: the character stays).
using Entities = std::array<std::string_view, 5>;

void add_html_forms(FormSet& forms, std::string_view secret) {
  constexpr std::string_view kSpecial = "&<>\"'";
  constexpr std::array<Entities, 6> kEscapers{{
      {"&amp;", "&lt;", "&gt;", "", ""},
      {"&amp;", "&lt;", "&gt;", "&quot;", ""},
      {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"},
      {"&amp;", "&lt;", "&gt;", "&quot;", "&#x27;"},
      {"&amp;", "&lt;", "&gt;", "&#34;", "&#39;"},
      {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"},
  }};
  for (const Entities& entities : kEscapers) {
    FormText form;
    for (char c : secret) {
      // The position in kSpecial also picks the entity, so the rows above must keep its order.
      const std::size_t special = kSpecial.find(c);
      if (special == std::string_view::npos || entities[special].empty()) {
        form.exact(std::string_view(&c, 1));
      } else if (entities[special].starts_with("&#x")) {
        form.exact("&#");
        // Takes x27 out of "&#x27;": six characters less the "&#" in front and the ";" behind.
        form.any_case(entities[special].substr(2, entities[special].size() - 3));
        form.exact(";");
      } else {
        form.exact(entities[special]);
      }
    }
    forms.add(form.take());
  }
}

// The Base64 characters that only the value's bytes decide when it stands `offset` bytes (0, 1
// or 2) after the start of a three-byte group: character j covers bits 6j to 6j+5 of the stream.
void add_base64_forms(FormSet& forms, std::string_view secret) {
  for (std::size_t offset = 0; offset < 3; ++offset) {
    const std::string padded =
        std::string(offset, '\0') + std::string(secret) + std::string(2, '\0');
    const std::string encoded = base64::encode(padded);
    // first rounds up and end rounds down, which drops characters that share bits with
    // neighbouring bytes. "abcd" at offset 1 fills bits 8 to 39, so first = 13 / 6 = 2 and end =
    // 40 / 6 = 6: characters 2 to 5 are kept.
    const std::size_t first = (8 * offset + 5) / 6;
    const std::size_t end = 8 * (offset + secret.size()) / 6;
    if (end <= first) continue;
    std::string standard = encoded.substr(first, end - first);
    std::string url_safe = standard;
    for (char& c : url_safe) {
      if (c == '+') c = '-';
      if (c == '/') c = '_';
    }
    for (std::string* text : {&standard, &url_safe}) {
      FormText form;
      form.exact(*text);
      forms.add(form.take());
    }
  }
}

// Where the value stands in a host name: the host parser lower-cases ASCII and punycodes the rest.
// A server that echoes the Host header Base64-encoded writes that host name, not the value.
void add_host_forms(FormSet& forms, std::string_view secret) {
  auto host = url::parse_host(secret, false);
  if (!host.ok()) return;
  const auto* domain = std::get_if<url::Domain>(&*host);
  if (domain == nullptr) return;
  FormText form;
  form.any_case(domain->name);
  forms.add(form.take());
  // Base64 of the lower-cased name differs from that of the value by more than letter case, so it
  // needs forms of its own.
  add_base64_forms(forms, domain->name);
}

}  // namespace

std::vector<SecretForm> secret_forms(std::string_view secret) {
  FormSet forms;
  FormText plain;
  plain.exact(secret);
  forms.add(plain.take());
  // Counted in characters, not bytes: "ééé" has six bytes but three characters, so only its plain
  // form is used.
  if (character_count(secret) >= kEncodedFormMinChars) {
    add_percent_forms(forms, secret);
    add_host_forms(forms, secret);
    add_json_forms(forms, secret);
    add_html_forms(forms, secret);
    add_base64_forms(forms, secret);
  }
  return forms.take();
}

}  // namespace history
