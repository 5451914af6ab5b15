// Domain to ASCII. Plain ASCII domains are lowercased on the spot; the rest go
// through ICU's UTS #46 implementation (mapping, normalization, Punycode and
// the validity criteria, the bidi and joiner rules included).
#include "url/idna.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

namespace url {
namespace {

constexpr std::uint32_t kOptions =
    UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;

// ICU always applies the hyphen rules and the DNS length limits; the URL
// Standard turns both off (CheckHyphens and VerifyDnsLength false), so these
// are not failures here. Every other error is.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

struct CloseIdna {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using Idna = std::unique_ptr<UIDNA, CloseIdna>;

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool starts_with_xn(std::string_view label) {
  return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

// The Standard's shortcut: an ASCII domain none of whose labels starts with
// "xn--" (in any case) maps to itself lowercased.
bool takes_fast_path(std::string_view domain) {
  for (std::size_t i = 0; i < domain.size(); ++i) {
    if (static_cast<unsigned char>(domain[i]) >= 0x80) return false;
    const bool label_start = i == 0 || domain[i - 1] == '.';
    if (label_start && starts_with_xn(domain.substr(i))) return false;
  }
  return true;
}

std::string lowercase_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// One of ICU's UTF-8 conversions (name to ASCII, label to Unicode).
using Conversion = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*,
                               UErrorCode*);

struct Converted {
  std::string text;
  std::uint32_t errors = 0;
};

// Runs a conversion into a buffer that grows once if ICU asks for more room.
tolvane::Result<Converted> convert(const UIDNA* idna, Conversion conversion,
                                   std::string_view input) {
  // ICU measures strings in int32_t; the output may be several times the input.
  if (input.size() > std::numeric_limits<int32_t>::max() / 8) {
    return tolvane::fail("host is too long");
  }
  std::string out(input.size() * 2 + 32, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = conversion(idna, input.data(), static_cast<int32_t>(input.size()),
                                      out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return tolvane::fail(std::string("IDNA failed: ") + u_errorName(status));
    out.resize(static_cast<std::size_t>(length));
    return Converted{std::move(out), info.errors};
  }
  return tolvane::fail("IDNA output did not fit");
}

// A label of ICU's output that is Punycode for a label which itself starts
// with "xn--" (UTS #46 refuses those when CheckHyphens is off; ICU does not
// check it). Such a label's Punycode must start with "xn--" too, so only
// labels starting "xn--xn--" need decoding.
bool decodes_to_xn_label(const UIDNA* idna, std::string_view label) {
  if (!label.starts_with("xn--xn--")) return false;
  const auto decoded = convert(idna, uidna_labelToUnicodeUTF8, label);
  return decoded.ok() && decoded->text.starts_with("xn--");
}

// A label of ICU's output whose Unicode form holds right-to-left characters and breaks the bidi
// rule on its own. ICU judges a label alone by that rule only when it holds such characters, and
// only a Punycode label can.
bool breaks_bidi_rule(const UIDNA* idna, std::string_view label) {
  if (!starts_with_xn(label)) return false;
  const auto decoded = convert(idna, uidna_labelToUnicodeUTF8, label);
  return !decoded.ok() || (decoded->errors & UIDNA_ERROR_BIDI) != 0;
}

using LabelTest = bool (*)(const UIDNA*, std::string_view);

bool has_label(const UIDNA* idna, std::string_view ascii, LabelTest test) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = ascii.find('.', start);
    if (test(idna, ascii.substr(start, dot - start))) return true;
    if (dot == std::string_view::npos) return false;
    start = dot + 1;
  }
}

tolvane::Result<std::string> uts46_to_ascii(std::string_view domain) {
  UErrorCode status = U_ZERO_ERROR;
  const Idna idna(uidna_openUTS46(kOptions, &status));
  if (U_FAILURE(status)) return tolvane::fail(std::string("IDNA failed: ") + u_errorName(status));
  auto converted = convert(idna.get(), uidna_nameToASCII_UTF8, domain);
  if (!converted.ok()) return tolvane::Error{converted.error()};
  std::uint32_t errors = converted->errors & ~kIgnoredErrors;
  // ICU holds every label of a domain that has a right-to-left label to the bidi rule, so a label
  // of digits beside an Arabic one ("1.\u064A") fails. Only the labels that hold right-to-left
  // characters are held to it here, each on its own; every other check stands.
  if ((errors & UIDNA_ERROR_BIDI) != 0 &&
      !has_label(idna.get(), converted->text, breaks_bidi_rule)) {
    errors &= ~std::uint32_t{UIDNA_ERROR_BIDI};
  }
  if (errors != 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%#x", converted->errors);
    return tolvane::fail(std::string("invalid international domain name (UTS #46 errors ") + text +
                         ")");
  }
  if (has_label(idna.get(), converted->text, decodes_to_xn_label)) {
    return tolvane::fail("Punycode label decodes to a label starting with \"xn--\"");
  }
  return std::move(converted->text);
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

}  // namespace

tolvane::Result<std::string> domain_to_ascii(std::string_view domain) {
  if (takes_fast_path(domain)) return finish(lowercase_ascii(domain));
  auto ascii = uts46_to_ascii(domain);
  if (!ascii.ok()) return ascii;
  return finish(std::move(*ascii));
}

}  // namespace url
