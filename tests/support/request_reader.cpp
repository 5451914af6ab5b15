/*
 * Cuts the transport's byte stream into requests. next reads and parses the head, works out the
 * framing, then reads the body; the reading steps take bytes off the front of buffer_, which fill
 * tops up, so whatever is left belongs to the next request. A status other than ok ends the call
 * early and leaves the caller's request untouched.
 */
#include "support/request_reader.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace loopback::detail {

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::size_t kMaxLine = 64 * 1024;

bool has_body(const BodyFraming& framing) {
  return framing.kind == BodyFraming::Kind::chunked ||
         (framing.kind == BodyFraming::Kind::length && framing.length > 0);
}

}  // namespace

RequestReader::Status RequestReader::next(Request& request) {
  std::string head;
  if (const auto status = read_head(head); status != Status::ok) return status;
  auto parsed = parse_head(std::move(head));
  if (!parsed) return Status::malformed;
  const auto framing = body_framing(parsed->headers);
  if (!framing) return Status::malformed;
  // The client may hold the body back until this answer arrives, so it has to go out before
  // read_body starts waiting for bytes.
  if (has_body(*framing) && expects_continue(*parsed) && buffer_.empty() &&
      !transport_.write_all(kContinue)) {
    return Status::closed;
  }
  if (const auto status = read_body(*framing, parsed->body); status != Status::ok) return status;
  request = std::move(*parsed);
  return Status::ok;
}

RequestReader::Status RequestReader::read_head(std::string& head) {
  for (;;) {
    // Blank lines ahead of a request line are tolerated, as some clients send one after a body.
    const auto start = buffer_.find_first_not_of("\r\n");
    // When the buffer holds nothing but line ends, start is npos and min turns that into erasing
    // the whole buffer.
    buffer_.erase(0, std::min(start, buffer_.size()));
    if (const auto end = find_head_end(buffer_); end != std::string::npos) {
      head = buffer_.substr(0, end);
      buffer_.erase(0, end);
      return Status::ok;
    }
    // Reached only while no complete head is buffered, so pipelined bytes behind a finished head
    // do not count against the limit.
    if (buffer_.size() > kMaxHead) return Status::head_too_large;
    if (!fill()) return Status::closed;
  }
}

RequestReader::Status RequestReader::read_body(const BodyFraming& framing, std::string& body) {
  switch (framing.kind) {
    case BodyFraming::Kind::none:
      return Status::ok;
    case BodyFraming::Kind::length:
      // Checked before read_exact, which resizes the string to the announced length before the
      // bytes arrive.
      if (framing.length > kMaxBody) return Status::body_too_large;
      return read_exact(framing.length, body) ? Status::ok : Status::closed;
    case BodyFraming::Kind::chunked:
      return read_chunked(body);
  }
  return Status::malformed;
}

RequestReader::Status RequestReader::read_chunked(std::string& body) {
  std::string line;
  for (;;) {
    if (const auto status = read_line(line); status != Status::ok) return status;
    const auto size = parse_chunk_size(line);
    if (!size) return Status::malformed;
    if (*size == 0) break;
    // The subtraction cannot wrap, since body starts empty and this check keeps it within
    // kMaxBody; adding a huge *size to body.size() could.
    if (*size > kMaxBody - body.size()) return Status::body_too_large;
    if (!read_exact(*size, body)) return Status::closed;
    // A chunk's size does not count the line end after its data, so this line must come out empty.
    if (const auto status = read_line(line); status != Status::ok) return status;
    if (!line.empty()) return Status::malformed;
  }
  // Trailer fields are read past and dropped, up to the blank line that ends the body.
  do {
    if (const auto status = read_line(line); status != Status::ok) return status;
  } while (!line.empty());
  return Status::ok;
}

RequestReader::Status RequestReader::read_line(std::string& line) {
  std::size_t newline;
  while ((newline = buffer_.find('\n')) == std::string::npos) {
    if (buffer_.size() > kMaxLine) return Status::malformed;
    if (!fill()) return Status::closed;
  }
  // For "abc\r\n" the newline is at 4 and size is 3.
  const std::size_t size = newline > 0 && buffer_[newline - 1] == '\r' ? newline - 1 : newline;
  line.assign(buffer_, 0, size);
  buffer_.erase(0, newline + 1);
  return Status::ok;
}

bool RequestReader::read_exact(std::uint64_t size, std::string& out) {
  const std::size_t buffered = std::min<std::size_t>(size, buffer_.size());
  out.append(buffer_, 0, buffered);
  buffer_.erase(0, buffered);
  // The rest goes straight into out, so a large body is not copied through the buffer.
  std::size_t filled = out.size();
  out.resize(out.size() + (size - buffered));
  while (filled < out.size()) {
    const std::size_t got = transport_.read_some(out.data() + filled, out.size() - filled);
    // After a false return out keeps its new size with an unfilled tail, so its content must not
    // be used.
    if (got == 0) return false;
    filled += got;
  }
  return true;
}

bool RequestReader::fill() {
  std::array<char, 64 * 1024> chunk;
  const std::size_t got = transport_.read_some(chunk.data(), chunk.size());
  buffer_.append(chunk.data(), got);
  return got > 0;
}

}  // namespace loopback::detail
