#include "url/idn2_label.h"

#include <idn2.h>

#include <array>
#include <cstdint>
#include <optional>

#include "url/idna_symbols.h"
#include "url/punycode.h"
#include "url/utf8.h"

namespace url::idn2 {
namespace {

// The stand-in letters: one left-to-right (U+0138) and one right-to-left
// (U+05F0), so that a stand-in can keep the bidi verdict of either kind of label.
constexpr char32_t kLtrStandIn = U'\u0138';
constexpr char32_t kRtlStandIn = U'\u05F0';
constexpr std::array<char32_t, 2> kStandIns{kLtrStandIn, kRtlStandIn};

// U+0338 composes with many symbols under NFC (← + U+0338 is ↚), which a
// stand-in in the symbol's place would prevent.
constexpr char32_t kCombiningLongSolidus = U'\u0338';

// Code points UTS #46 maps to U+002D HYPHEN-MINUS, and that itself.
bool maps_to_hyphen(char32_t c) {
  return c == U'-' || c == U'\uFE63' || c == U'\uFF0D';
}

// The outcome of one libidn2 lookup.
struct Lookup {
  int code = IDN2_OK;
  std::string output;
};

Lookup lookup(std::u32string_view label, int flags) {
  const std::string input = utf8::encode(label);
  uint8_t* output = nullptr;
  Lookup result;
  result.code = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(input.c_str()), &output, flags);
  if (output != nullptr) {
    result.output = reinterpret_cast<const char*>(output);
    idn2_free(output);
  }
  return result;
}

bool is_hyphen_error(int code) {
  return code == IDN2_HYPHEN_STARTEND || code == IDN2_2HYPHEN;
}

// libidn2 keeps to DNS lengths (63 octets a label, 255 a name); the URL parser
// does not.
bool is_length_error(int code) {
  return code == IDN2_TOO_BIG_LABEL || code == IDN2_TOO_BIG_DOMAIN ||
         code == IDN2_PUNYCODE_BIG_OUTPUT;
}

// A label with some code points replaced by a stand-in letter.
struct Masked {
  std::u32string text;
  std::u32string originals;  // what each stand-in stands for, in order
  char32_t stand_in = 0;
  bool first_masked = false;
  bool last_masked = false;
};

template <class ShouldMask>
Masked mask(std::u32string_view label, char32_t stand_in, ShouldMask should_mask) {
  Masked masked{std::u32string(label), {}, stand_in};
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (!should_mask(label, i)) continue;
    masked.originals += maps_to_hyphen(label[i]) ? U'-' : label[i];
    masked.text[i] = stand_in;
    masked.first_masked = masked.first_masked || i == 0;
    masked.last_masked = i + 1 == label.size();
  }
  return masked;
}

// A lookup of a masked label.
struct MaskedLookup {
  Lookup lookup;
  Masked masked;
};

// Looks the masked label up with the left-to-right stand-in, or with the
// right-to-left one when the first upset the bidi rule.
template <class ShouldMask>
MaskedLookup lookup_with_stand_ins(std::u32string_view label, int flags, ShouldMask should_mask) {
  bool any_masked = false;
  for (std::size_t i = 0; i < label.size(); ++i) any_masked = any_masked || should_mask(label, i);
  if (!any_masked) return {lookup(label, flags), Masked{}};
  std::optional<MaskedLookup> result;
  for (const char32_t stand_in : kStandIns) {
    if (label.find(stand_in) != std::u32string_view::npos) continue;
    Masked masked = mask(label, stand_in, should_mask);
    result = MaskedLookup{lookup(masked.text, flags), std::move(masked)};
    if (result->lookup.code != IDN2_BIDI) break;
  }
  if (!result) return {Lookup{IDN2_DISALLOWED, {}}, Masked{}};
  return std::move(*result);
}

// Looks the label up with its UTS #46-only symbols masked and, when libidn2
// then refuses only its hyphens, with the hyphens `hyphen_rule` picks masked too.
template <class HyphenRule>
MaskedLookup lookup_masked(std::u32string_view label, int flags, HyphenRule hyphen_rule) {
  const auto symbols = [](std::u32string_view text, std::size_t i) {
    return is_uts46_valid_symbol(text[i]);
  };
  MaskedLookup result = lookup_with_stand_ins(label, flags, symbols);
  if (!is_hyphen_error(result.lookup.code)) return result;
  const auto symbols_and_hyphens = [&](std::u32string_view text, std::size_t i) {
    return symbols(text, i) || hyphen_rule(text, i);
  };
  return lookup_with_stand_ins(label, flags, symbols_and_hyphens);
}

tolvane::Error idn2_failure(int code) {
  return tolvane::fail(std::string("invalid international domain name: ") + idn2_strerror(code));
}

// Turns libidn2's output (ASCII labels, "xn--" ones Punycode) back into code points.
std::optional<std::u32string> decode_output(std::string_view output) {
  std::u32string decoded;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = output.find('.', start);
    const std::string_view part = output.substr(start, dot - start);
    if (part.size() >= 4 && (part.substr(0, 4) == "xn--" || part.substr(0, 4) == "XN--")) {
      const auto code_points = punycode::decode(part.substr(4));
      if (!code_points) return std::nullopt;
      decoded += *code_points;
    } else {
      for (const char c : part) decoded += static_cast<char32_t>(static_cast<unsigned char>(c));
    }
    if (dot == std::string_view::npos) break;
    decoded += U'.';
    start = dot + 1;
  }
  return decoded;
}

// Puts the masked code points back in place of the stand-ins, in order.
bool unmask(std::u32string& text, const Masked& masked) {
  std::size_t next = 0;
  for (char32_t& c : text) {
    if (c != masked.stand_in || masked.originals.empty()) continue;
    if (next == masked.originals.size()) return false;
    c = masked.originals[next++];
  }
  return next == masked.originals.size();
}

bool has_symbol_before_long_solidus(std::u32string_view label) {
  for (std::size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i + 1] == kCombiningLongSolidus && is_uts46_valid_symbol(label[i])) return true;
  }
  return false;
}

bool starts_with_xn(std::u32string_view label) {
  return label.size() >= 4 && (label[0] == U'x' || label[0] == U'X') &&
         (label[1] == U'n' || label[1] == U'N') && label[2] == U'-' && label[3] == U'-';
}

// Whether a valid label has right-to-left code points: libidn2 applies the
// bidi rule only to such labels, and an appended "a" (bidi class L) breaks it.
bool is_right_to_left(std::u32string_view label) {
  std::u32string probe(label);
  probe += U'a';
  return lookup(probe, IDN2_NO_TR46).code == IDN2_BIDI;
}

// Deviation characters, which transitional mapping would replace.
bool is_deviation(char32_t c) {
  return c == U'\u00DF' || c == U'\u03C2' || c == U'\u200C' || c == U'\u200D';
}

// Hangul vowel and trailing jamo compose with the syllable before them.
bool is_hangul_medial_or_final(char32_t c) {
  return c >= U'\u1160' && c <= U'\u11FF';
}

// Whether a label can be cut before position `i` and its two sides mapped on
// their own: the code point there maps to a starter that composes with nothing
// before it, as ASCII letters and digits do, so NFC cannot reach across. libidn2
// refuses a piece that starts with a combining mark; Hangul jamo are the other
// code points that compose with the one before.
bool is_safe_cut(std::u32string_view text, std::size_t i) {
  const char32_t c = text[i];
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) {
    return true;
  }
  const Lookup mapped = lookup(text.substr(i, 1), IDN2_TRANSITIONAL);
  if (mapped.code != IDN2_OK) return false;
  const auto decoded = decode_output(mapped.output);
  return decoded && !decoded->empty() && !is_hangul_medial_or_final(decoded->front());
}

// The safe cut nearest the middle of `text` that leaves neither side empty.
std::optional<std::size_t> middle_cut(std::u32string_view text) {
  const std::size_t middle = (text.size() + 1) / 2;
  for (std::size_t step = 0; step < middle; ++step) {
    if (middle + step < text.size() && is_safe_cut(text, middle + step)) return middle + step;
    if (step > 0 && is_safe_cut(text, middle - step)) return middle - step;
  }
  return std::nullopt;
}

// Maps text without deviation characters or hyphens piece by piece. Transitional
// lookups map without testing the result as a label, so a piece that is not a
// valid label on its own still maps; a piece too long for libidn2 is cut again.
tolvane::Result<std::u32string> map_in_pieces(std::u32string_view text) {
  const Lookup mapped = lookup(text, IDN2_TRANSITIONAL);
  if (mapped.code == IDN2_OK) {
    auto decoded = decode_output(mapped.output);
    if (!decoded) return tolvane::fail("invalid international domain name: bad Punycode");
    return std::move(*decoded);
  }
  const auto cut = is_length_error(mapped.code) ? middle_cut(text) : std::nullopt;
  if (!cut) return idn2_failure(mapped.code);
  auto left = map_in_pieces(text.substr(0, *cut));
  if (!left.ok()) return left;
  auto right = map_in_pieces(text.substr(*cut));
  if (!right.ok()) return right;
  return *left + *right;
}

// UTS #46 mapping of a label libidn2 finds too long to map whole. The
// deviation characters (kept by nontransitional mapping) and the hyphens stand
// aside while the pieces are mapped; checking the label is left to check_label.
tolvane::Result<std::u32string> map_long_label(std::u32string_view label) {
  const auto set_aside = [](std::u32string_view text, std::size_t i) {
    return is_deviation(text[i]) || maps_to_hyphen(text[i]);
  };
  for (const char32_t stand_in : kStandIns) {
    if (label.find(stand_in) != std::u32string_view::npos) continue;
    const Masked masked = mask(label, stand_in, set_aside);
    auto mapped = map_in_pieces(masked.text);
    if (!mapped.ok()) return mapped;
    if (!unmask(*mapped, masked)) {
      return tolvane::fail("invalid international domain name: bad Punycode");
    }
    return mapped;
  }
  return idn2_failure(IDN2_DISALLOWED);
}

}  // namespace

tolvane::Result<std::u32string> map_label(std::u32string_view label) {
  if (has_symbol_before_long_solidus(label)) {
    return tolvane::fail("invalid international domain name: symbol with U+0338");
  }
  const auto any_hyphen = [](std::u32string_view text, std::size_t i) {
    return maps_to_hyphen(text[i]);
  };
  const MaskedLookup mapped = lookup_masked(label, IDN2_NONTRANSITIONAL, any_hyphen);
  if (is_length_error(mapped.lookup.code)) return map_long_label(label);
  if (mapped.lookup.code != IDN2_OK) return idn2_failure(mapped.lookup.code);
  auto decoded = decode_output(mapped.lookup.output);
  if (!decoded || !unmask(*decoded, mapped.masked)) {
    return tolvane::fail("invalid international domain name: bad Punycode");
  }
  return std::move(*decoded);
}

tolvane::Result<LabelCheck> check_label(std::u32string_view label) {
  if (starts_with_xn(label)) return tolvane::fail("label starts with \"xn--\" but is not Punycode");
  // libidn2 checks "--" at positions 3 and 4 even when asked for IDNA2008 rules alone.
  const auto third_and_fourth = [](std::u32string_view, std::size_t i) { return i == 2 || i == 3; };
  const MaskedLookup checked = lookup_masked(label, IDN2_NO_TR46, third_and_fourth);
  // libidn2 tests a label before encoding it: one refused only for the length
  // of its Punycode has passed every test.
  const int code = checked.lookup.code;
  if (code != IDN2_OK && code != IDN2_PUNYCODE_BIG_OUTPUT) return idn2_failure(code);
  const Masked& masked = checked.masked;
  if (masked.originals.empty()) return LabelCheck{is_right_to_left(label)};
  // The left-to-right stand-in passes only in labels without right-to-left
  // code points; the right-to-left one is only tried in labels with them.
  const bool right_to_left = masked.stand_in == kRtlStandIn;
  if (right_to_left && (masked.first_masked || masked.last_masked)) {
    // RFC 5893 rules 1 and 3: a right-to-left label starts with R or AL and
    // ends with R, AL, EN or AN; hyphens and symbols are neither.
    return tolvane::fail("right-to-left label starts or ends with a symbol or hyphen");
  }
  return LabelCheck{right_to_left};
}

}  // namespace url::idn2
