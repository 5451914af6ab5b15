// IPv6 address parsing and serialization.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "url/host.h"
#include "url/ip_address.h"

namespace url {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::optional<int> hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Walks the input the way the standard's IPv6 parser does, one pointer and
// the address being filled in.
class Ipv6Parser {
 public:
  explicit Ipv6Parser(std::string_view input) : input_(input) {}

  tolvane::Result<Ipv6Address> run() {
    if (peek() == ':') {
      if (peek(1) != ':') return tolvane::fail("IPv6 address starts with a single ':'");
      pointer_ += 2;
      // Piece 0 stays zero as part of the gap, so both indexes become 1 and the next piece read
      // goes to slot 1.
      compress_ = ++piece_index_;
    }
    while (!at_end()) {
      // Keeps piece() from writing past the eight slots, as each of its writes comes after this
      // test.
      if (piece_index_ == 8) return tolvane::fail("IPv6 address has too many pieces");
      // piece() has already consumed the colon that follows a piece, so a colon here is the second
      // of "::". In "1::2" the index is 1 at this point and becomes 2, leaving slot 1 zero.
      if (peek() == ':') {
        if (compress_) return tolvane::fail("IPv6 address has more than one '::'");
        ++pointer_;
        compress_ = ++piece_index_;
        continue;
      }
      auto step = piece();
      if (!step.ok()) return tolvane::fail(step.error());
      if (*step) break;  // an embedded IPv4 address ends the input
    }
    return finish();
  }

 private:
  // Reading past the end gives '\0', which a NUL in the input gives too. Code that has to tell the
  // two apart asks at_end().
  char peek(std::size_t ahead = 0) const {
    return pointer_ + ahead < input_.size() ? input_[pointer_ + ahead] : '\0';
  }
  bool at_end() const { return pointer_ >= input_.size(); }

  // Parses one hex piece (or the trailing IPv4 part). True when the IPv4 part
  // was read, which must end the address.
  tolvane::Result<bool> piece() {
    int value = 0;
    std::size_t length = 0;
    // Four hex digits at most, so the value fits in 16 bits. A fifth digit stops the loop and is
    // then refused as an invalid code point.
    while (length < 4 && !at_end() && hex_digit(peek())) {
      value = value * 0x10 + *hex_digit(peek());
      ++pointer_;
      ++length;
    }
    if (peek() == '.' && !at_end()) {
      if (length == 0) return tolvane::fail("IPv6 address has an empty IPv4 part");
      pointer_ -= length;
      auto ipv4 = embedded_ipv4();
      if (!ipv4.ok()) return tolvane::fail(ipv4.error());
      return true;
    }
    if (peek() == ':' && !at_end()) {
      ++pointer_;
      // A single colon must be followed by something. "1::" still passes, because run() consumes
      // its second colon itself.
      if (at_end()) return tolvane::fail("IPv6 address ends with ':'");
    } else if (!at_end()) {
      return tolvane::fail("IPv6 address has an invalid code point");
    }
    address_.pieces[piece_index_++] = static_cast<std::uint16_t>(value);
    return false;
  }

  // The "IPv4 in IPv6" steps: exactly four decimal numbers filling two pieces.
  tolvane::Result<void> embedded_ipv4() {
    if (piece_index_ > 6) return tolvane::fail("IPv6 address has no room for an IPv4 part");
    int numbers_seen = 0;
    while (!at_end()) {
      if (numbers_seen > 0) {
        if (peek() != '.' || numbers_seen >= 4) return tolvane::fail("IPv4 part is malformed");
        ++pointer_;
      }
      if (at_end() || !is_digit(peek())) return tolvane::fail("IPv4 part lacks a number");
      std::optional<int> ipv4_piece;
      while (!at_end() && is_digit(peek())) {
        const int number = peek() - '0';
        // An empty optional does not equal 0, so this fires only when a digit follows a leading
        // zero: "0" passes, "01" fails.
        if (ipv4_piece == 0) return tolvane::fail("IPv4 part has a leading zero");
        ipv4_piece = ipv4_piece.value_or(0) * 10 + number;
        if (*ipv4_piece > 255) return tolvane::fail("IPv4 part is out of range");
        ++pointer_;
      }
      auto& current = address_.pieces[piece_index_];
      // Two numbers share a piece, the first ending up in the high byte: 192 then 168 gives 192 *
      // 256 + 168 = 0xC0A8. The piece must be zero before the first of them.
      current = static_cast<std::uint16_t>(current * 0x100 + *ipv4_piece);
      ++numbers_seen;
      if (numbers_seen == 2 || numbers_seen == 4) ++piece_index_;
    }
    if (numbers_seen != 4) return tolvane::fail("IPv4 part has too few numbers");
    return {};
  }

  tolvane::Result<Ipv6Address> finish() {
    if (compress_) {
      // Moves the pieces read after "::" to the end, last one first, and leaves the zeros in the
      // gap. For "1::2" the index is 3 and compress_ is 2, so one swap exchanges slots 2 and 7.
      // With "::" at the very end there is nothing to move.
      std::size_t swaps = piece_index_ - *compress_;
      for (std::size_t index = 7; index != 0 && swaps > 0; --index, --swaps) {
        std::swap(address_.pieces[index], address_.pieces[*compress_ + swaps - 1]);
      }
    } else if (piece_index_ != 8) {
      return tolvane::fail("IPv6 address has too few pieces");
    }
    return address_;
  }

  std::string_view input_;
  std::size_t pointer_ = 0;
  std::size_t piece_index_ = 0;
  // Index of the slot after the one "::" left zero; empty until a "::" is seen, which also makes a
  // second one detectable.
  std::optional<std::size_t> compress_;
  Ipv6Address address_;
};

// The first index of the longest run (two or more) of zero pieces.
std::optional<std::size_t> compressed_run(const Ipv6Address& address) {
  std::optional<std::size_t> best;
  // Starting at 1 keeps a lone zero piece from being compressed, and the strict comparison below
  // keeps the first of equally long runs: 1:0:0:2:0:0:3:4 gives index 1.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t end = i;
    while (end < 8 && address.pieces[end] == 0) ++end;
    if (end - i > best_length) {
      best = i;
      best_length = end - i;
    }
    i = end == i ? i + 1 : end;
  }
  return best;
}

std::string lower_hex(std::uint16_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), kHex[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return out;
}

}  // namespace

tolvane::Result<Ipv6Address> parse_ipv6(std::string_view input) {
  return Ipv6Parser(input).run();
}

std::string serialize_ipv6(const Ipv6Address& address) {
  const auto compress = compressed_run(address);
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address.pieces[i] == 0) continue;
    ignore_zero = false;
    // The piece before the run has already written one colon, so one more completes "::". At index
    // 0 nothing precedes it and both are written. Zeros after the run's end are printed as "0",
    // since ignore_zero is cleared by the first nonzero piece.
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    out += lower_hex(address.pieces[i]);
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace url
