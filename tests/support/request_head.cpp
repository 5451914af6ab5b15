/*
 * Turns the raw bytes of a request head into a Request and derives from its headers how the body
 * is framed. A reader first asks find_head_end whether the head is complete, then hands those
 * bytes to parse_head and the resulting headers to body_framing; parse_chunk_size serves chunked
 * bodies. Nothing here does I/O or keeps state, and a head that does not parse yields nullopt.
 */
#include "support/request_head.h"

#include <charconv>
#include <vector>

#include "support/header_fields.h"

namespace loopback::detail {

namespace {

// The head's lines without their line ends, up to (not including) the blank line.
std::vector<std::string_view> head_lines(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    const auto newline = head.find('\n');
    std::string_view line = head.substr(0, newline);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;
    lines.push_back(line);
    head = newline == std::string_view::npos ? std::string_view() : head.substr(newline + 1);
  }
  return lines;
}

bool parse_request_line(std::string_view line, Request& request) {
  const auto first_space = line.find(' ');
  const auto last_space = line.rfind(' ');
  if (first_space == std::string_view::npos || first_space == last_space) return false;
  std::string_view target = line.substr(first_space + 1, last_space - first_space - 1);
  std::string_view version = line.substr(last_space + 1);
  // Splitting at the outermost spaces leaves stray ones in the target: "GET /a b HTTP/1.1" gives
  // "/a b", which is refused.
  if (first_space == 0 || target.empty() || target.find(' ') != std::string_view::npos ||
      !version.starts_with("HTTP/")) {
    return false;
  }
  request.method = line.substr(0, first_space);
  request.target = target;
  request.version = version;
  return true;
}

bool parse_field(std::string_view line, Headers& headers) {
  const auto colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  std::string_view name = line.substr(0, colon);
  // Blanks in or around a name, a line folded onto the previous one included, are refused.
  if (name.find_first_of(" \t") != std::string_view::npos) return false;
  headers.emplace_back(name, trim_blanks(line.substr(colon + 1)));
  return true;
}

// The whole of digits as a number in base; nullopt for anything else, signs included.
std::optional<std::uint64_t> parse_unsigned(std::string_view digits, int base) {
  const char* end = digits.data() + digits.size();
  std::uint64_t value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  // from_chars stops at the first character that is no digit, so "12x" leaves stop short of end; a
  // value beyond 64 bits sets error.
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The one length every content-length element agrees on; nullopt when they disagree or one is
// not a number.
std::optional<std::uint64_t> content_length(const Headers& headers) {
  std::optional<std::uint64_t> agreed;
  for (const auto& value : values_of(headers, "content-length")) {
    std::string_view rest = value;
    // Runs at least once, so an empty value reaches parse_unsigned and fails. "5, 5" agrees on 5,
    // while "5, 6" or a second header with 6 gives nullopt.
    do {
      const auto comma = rest.find(',');
      auto length = parse_unsigned(trim_blanks(rest.substr(0, comma)), 10);
      if (!length || (agreed && *agreed != *length)) return std::nullopt;
      agreed = length;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    } while (!rest.empty());
  }
  return agreed;
}

bool last_coding_is_chunked(const Headers& headers) {
  const auto values = values_of(headers, "transfer-encoding");
  // back() needs at least one value, which body_framing ensures by testing has_header first. For
  // "gzip, chunked" only the text after the last comma is compared.
  std::string_view last = values.back();
  const auto comma = last.rfind(',');
  if (comma != std::string_view::npos) last.remove_prefix(comma + 1);
  return equals_ignoring_case(trim_blanks(last), "chunked");
}

}  // namespace

std::size_t find_head_end(std::string_view bytes) {
  // In "A\r\n\r\nB" the first newline is at 2 and "\r\n" follows it, so the result is 5, the
  // offset of B.
  for (auto newline = bytes.find('\n'); newline != std::string_view::npos;
       newline = bytes.find('\n', newline + 1)) {
    const std::string_view rest = bytes.substr(newline + 1);
    if (rest.starts_with('\n')) return newline + 2;
    if (rest.starts_with("\r\n")) return newline + 3;
  }
  return std::string_view::npos;
}

std::optional<Request> parse_head(std::string head) {
  // The lines are views into head, so head may be moved into the request only after the last field
  // has been parsed and copied.
  const auto lines = head_lines(head);
  Request request;
  if (lines.empty() || !parse_request_line(lines.front(), request)) return std::nullopt;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!parse_field(lines[i], request.headers)) return std::nullopt;
  }
  request.head = std::move(head);
  return request;
}

std::optional<BodyFraming> body_framing(const Headers& headers) {
  if (has_header(headers, "transfer-encoding")) {
    if (!last_coding_is_chunked(headers)) return std::nullopt;
    return BodyFraming{BodyFraming::Kind::chunked, 0};
  }
  if (!has_header(headers, "content-length")) return BodyFraming{};
  const auto length = content_length(headers);
  if (!length) return std::nullopt;
  return BodyFraming{BodyFraming::Kind::length, *length};
}

std::optional<std::uint64_t> parse_chunk_size(std::string_view line) {
  // Without a ';' find gives npos and substr takes the whole line; "1A;name=value" gives 26.
  return parse_unsigned(trim_blanks(line.substr(0, line.find(';'))), 16);
}

bool wants_close(const Request& request) {
  if (has_token(request.headers, "connection", "close")) return true;
  return request.version == "HTTP/1.0" && !has_token(request.headers, "connection", "keep-alive");
}

bool expects_continue(const Request& request) {
  return has_token(request.headers, "expect", "100-continue");
}

}  // namespace loopback::detail
