// The pure parts of reading an HTTP/1.1 request: where its head ends, what the head says, how
// the body is framed, and what the request asks of the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/message.h"

namespace loopback::detail {

// The offset just past the blank line that ends a head starting at bytes[0], or npos while the
// blank line has not arrived. Lines may end in CRLF or a bare LF.
std::size_t find_head_end(std::string_view bytes);

// Request line and header fields of a complete head; nullopt when it is not well formed.
// The returned request keeps head as its raw head and has an empty body.
std::optional<Request> parse_head(std::string head);

struct BodyFraming {
  enum class Kind { none, length, chunked };
  Kind kind = Kind::none;
  std::uint64_t length = 0;  // for Kind::length
};

// How the body is delimited: transfer-encoding ending in chunked, else content-length, else no
// body. nullopt when the headers contradict themselves or name a coding that cannot be framed.
std::optional<BodyFraming> body_framing(const Headers& headers);

// The size on a chunk-size line ("1A;name=value"); nullopt when it is not hex digits.
std::optional<std::uint64_t> parse_chunk_size(std::string_view line);

// Whether the connection ends after this request: "Connection: close", or HTTP/1.0 without
// "Connection: keep-alive".
bool wants_close(const Request& request);

// Whether the client waits for "100 Continue" before sending the body.
bool expects_continue(const Request& request);

}  // namespace loopback::detail
