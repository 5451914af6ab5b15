// Domain to ASCII. Pure-ASCII domains without "xn--" labels take the fast path
// of lowercasing; everything else goes label by label through UTS #46 mapping,
// Punycode and validation (the libidn2 parts are in idn2_label.cpp).
#include "url/idna.h"

#include <algorithm>
#include <vector>

#include "url/idn2_label.h"
#include "url/idna_symbols.h"
#include "url/punycode.h"
#include "url/utf8.h"

namespace url {
namespace {

bool is_ascii(std::u32string_view text) {
  for (const char32_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char32_t ascii_lower(char32_t c) {
  return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// U+002E and the three full stops UTS #46 maps to it.
bool is_full_stop(char32_t c) {
  return c == U'.' || c == U'\u3002' || c == U'\uFF0E' || c == U'\uFF61';
}

template <class IsSeparator>
std::vector<std::u32string> split(std::u32string_view text, IsSeparator is_separator) {
  std::vector<std::u32string> parts(1);
  for (const char32_t c : text) {
    if (is_separator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool starts_with_xn(std::u32string_view label) {
  return label.size() >= 4 && ascii_lower(label[0]) == U'x' && ascii_lower(label[1]) == U'n' &&
         label[2] == U'-' && label[3] == U'-';
}

// The fast path applies to ASCII domains with no label starting "xn--".
bool takes_fast_path(std::string_view domain) {
  if (!is_ascii(domain)) return false;
  const auto labels = split(utf8::decode(domain), [](char32_t c) { return c == U'.'; });
  for (const auto& label : labels) {
    if (starts_with_xn(label)) return false;
  }
  return true;
}

std::string lowercase_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return out;
}

// UTS #46 "Map" and "Normalize", label by label, then "Break" on the dots the
// mapping produced.
tolvane::Result<std::vector<std::u32string>> map_domain(std::u32string_view domain) {
  std::u32string mapped;
  bool first = true;
  for (const auto& label : split(domain, is_full_stop)) {
    if (!first) mapped += U'.';
    first = false;
    if (is_ascii(label)) {
      for (const char32_t c : label) mapped += ascii_lower(c);
      continue;
    }
    auto label_mapped = idn2::map_label(label);
    if (!label_mapped.ok()) return tolvane::Error{label_mapped.error()};
    mapped += *label_mapped;
  }
  return split(mapped, [](char32_t c) { return c == U'.'; });
}

// One label after "Convert/Validate": its ASCII form and its Unicode form.
struct ConvertedLabel {
  std::string ascii;
  std::u32string unicode;
  bool right_to_left = false;
};

// An "xn--" label: must decode to a non-ASCII label that is already mapped
// and valid.
tolvane::Result<ConvertedLabel> convert_a_label(const std::u32string& label) {
  const std::string ascii = utf8::encode(label);
  const auto decoded = punycode::decode(std::string_view(ascii).substr(4));
  if (!decoded || decoded->empty() || is_ascii(*decoded)) {
    return tolvane::fail("label \"" + ascii + "\" is not valid Punycode");
  }
  auto remapped = idn2::map_label(*decoded);
  if (!remapped.ok() || *remapped != *decoded) {
    return tolvane::fail("label \"" + ascii + "\" decodes to an unmapped label");
  }
  auto check = idn2::check_label(*decoded);
  if (!check.ok()) return tolvane::Error{check.error()};
  return ConvertedLabel{ascii, *decoded, check->right_to_left};
}

tolvane::Result<ConvertedLabel> convert_label(const std::u32string& label) {
  if (is_ascii(label)) {
    if (starts_with_xn(label)) return convert_a_label(label);
    return ConvertedLabel{utf8::encode(label), label, false};
  }
  auto check = idn2::check_label(label);
  if (!check.ok()) return tolvane::Error{check.error()};
  const auto encoded = punycode::encode(label);
  if (!encoded) return tolvane::fail("label is too long for Punycode");
  return ConvertedLabel{"xn--" + *encoded, label, check->right_to_left};
}

bool is_ascii_digits(std::u32string_view label) {
  return std::all_of(label.begin(), label.end(), is_ascii_digit);
}

// RFC 5893 rules 1, 5 and 6 for the left-to-right labels of a domain that has
// right-to-left ones (libidn2 checks only the right-to-left labels). Only the
// ends of a label matter here: IDNA-valid left-to-right code points are all
// allowed inside; the first must be of class L and the last of class L or EN,
// which the ON-class symbols of idna_symbols.h are not. A label of ASCII digits
// alone, with no letter to give it a direction, may stand on either side of a
// right-to-left label (as the last label it makes the host an IPv4 address).
bool passes_ltr_bidi_rule(std::u32string_view label) {
  if (label.empty() || is_ascii_digits(label)) return true;
  const char32_t first = label.front();
  const char32_t last = label.back();
  const bool extended_arabic_digit = first >= U'\u06F0' && first <= U'\u06F9';
  if (first < 0x80 ? !is_ascii_letter(first) : extended_arabic_digit) return false;
  if (is_uts46_valid_symbol(first) || is_uts46_valid_symbol(last)) return false;
  return last >= 0x80 || is_ascii_letter(last) || is_ascii_digit(last);
}

// The forbidden host code points plus C0 controls, "%" and DEL.
bool is_forbidden_domain_code_point(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|\x7F";
  return c < 0x20 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

tolvane::Result<std::string> finish(std::string ascii) {
  if (ascii.empty()) return tolvane::fail("host is empty after IDNA processing");
  for (const char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return tolvane::fail("host has a forbidden code point");
    }
  }
  return ascii;
}

tolvane::Result<std::string> unicode_to_ascii(std::string_view domain) {
  auto labels = map_domain(utf8::decode(domain));
  if (!labels.ok()) return tolvane::Error{labels.error()};
  std::vector<ConvertedLabel> converted;
  bool bidi_domain = false;
  for (const auto& label : *labels) {
    auto result = convert_label(label);
    if (!result.ok()) return tolvane::Error{result.error()};
    bidi_domain = bidi_domain || result->right_to_left;
    converted.push_back(std::move(*result));
  }
  std::string ascii;
  for (const auto& label : converted) {
    if (bidi_domain && !label.right_to_left && !passes_ltr_bidi_rule(label.unicode)) {
      return tolvane::fail("label breaks the bidi rule of a right-to-left domain");
    }
    if (&label != &converted.front()) ascii += '.';
    ascii += label.ascii;
  }
  return ascii;
}

}  // namespace

tolvane::Result<std::string> domain_to_ascii(std::string_view domain) {
  if (takes_fast_path(domain)) return finish(lowercase_ascii(domain));
  auto ascii = unicode_to_ascii(domain);
  if (!ascii.ok()) return ascii;
  return finish(std::move(*ascii));
}

}  // namespace url
