/*
 * Converts between code points and Punycode, in which the ASCII characters come first and each
 * other character is a number telling both its value and its position. Encoder and decoder walk
 * the same states of `n`, `delta` or `i`, and `bias`, so the digit thresholds and the bias
 * adaptation must stay identical for both. Arithmetic is 32-bit and unsigned, with checks ahead of
 * the steps that could overflow.
 */
#include "url/punycode.h"

#include <cstdint>

namespace url::punycode {
namespace {

constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 0x80;
constexpr std::uint32_t kMaxInt = 0xFFFFFFFF;

std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  // The first delta is usually far larger than the later ones, so it is damped much more strongly
  // before it sets the next bias.
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

char encode_digit(std::uint32_t d) {
  return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26);
}

std::optional<std::uint32_t> decode_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0' + 26;
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return std::nullopt;
}

// A digit below this threshold ends its number, so no separator is needed between numbers.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  if (k <= bias) return kTMin;
  if (k >= bias + kTMax) return kTMax;
  return k - bias;
}

// Appends the variable-length integer q in the generalized base-36 form.
void encode_integer(std::string& out, std::uint32_t q, std::uint32_t bias) {
  // With bias 72, 745 becomes "kva": digit 10 leaves 21, digit 21 leaves 0, and 0 is below the
  // third threshold, 26.
  for (std::uint32_t k = kBase;; k += kBase) {
    const std::uint32_t t = threshold(k, bias);
    if (q < t) break;
    out += encode_digit(t + (q - t) % (kBase - t));
    q = (q - t) / (kBase - t);
  }
  out += encode_digit(q);
}

bool is_scalar(std::uint32_t cp) {
  return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

std::optional<std::string> encode(std::u32string_view input) {
  std::string out;
  for (const char32_t cp : input) {
    if (cp < 0x80) out += static_cast<char>(cp);
  }
  const auto basic = static_cast<std::uint32_t>(out.size());
  if (basic > 0) out += '-';
  std::uint32_t n = kInitialN;
  std::uint32_t delta = 0;
  std::uint32_t bias = kInitialBias;
  for (std::uint32_t handled = basic; handled < input.size();) {
    std::uint32_t m = kMaxInt;
    for (const char32_t cp : input) {
      if (cp >= n && cp < m) m = cp;
    }
    // Divides rather than multiplies, so the test itself cannot overflow.
    if (m - n > (kMaxInt - delta) / (handled + 1)) return std::nullopt;
    // Skipping one code point value costs a step for every position in the string so far: for
    // "bücher", (0xFC - 0x80) * 6 = 744.
    delta += (m - n) * (handled + 1);
    n = m;
    for (const char32_t cp : input) {
      // Each smaller character passed is one more position: the "b" before "ü" raises 744 to 745.
      // A wrap to zero means overflow.
      if (cp < n && ++delta == 0) return std::nullopt;
      if (cp != n) continue;
      encode_integer(out, delta, bias);
      bias = adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

std::optional<std::u32string> decode(std::string_view input) {
  std::u32string out;
  const auto last_delimiter = input.rfind('-');
  std::size_t in = 0;
  if (last_delimiter != std::string_view::npos) {
    for (std::size_t i = 0; i < last_delimiter; ++i) {
      if (static_cast<unsigned char>(input[i]) >= 0x80) return std::nullopt;
      out += static_cast<char32_t>(input[i]);
    }
    in = last_delimiter + 1;
  }
  std::uint32_t n = kInitialN;
  std::uint32_t i = 0;
  std::uint32_t bias = kInitialBias;
  while (in < input.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      // The input ended inside a number, before a digit below the threshold.
      if (in >= input.size()) return std::nullopt;
      const auto digit = decode_digit(input[in++]);
      if (!digit || *digit > (kMaxInt - i) / w) return std::nullopt;
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > kMaxInt / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    const auto length = static_cast<std::uint32_t>(out.size() + 1);
    bias = adapt(i - old_i, length, old_i == 0);
    if (i / length > kMaxInt - n) return std::nullopt;
    // `i` counts positions across whole passes over the string: for "bcher-kva", 745 / 6 adds 124
    // to 0x80, giving 0xFC, and the remainder 1 is where "ü" goes.
    n += i / length;
    i %= length;
    if (!is_scalar(n)) return std::nullopt;
    out.insert(out.begin() + i, static_cast<char32_t>(n));
    // The next search starts after the inserted character, as it does in the encoder.
    ++i;
  }
  return out;
}

}  // namespace url::punycode
