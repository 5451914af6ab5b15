// Reads one HTTP/1.1 request after another off a connection. Bytes that arrive ahead of time
// (pipelined requests) wait in the reader's buffer for the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/message.h"
#include "support/request_head.h"
#include "support/transport.h"

namespace loopback::detail {

class RequestReader {
 public:
  static constexpr std::size_t kMaxHead = 1 << 20;
  static constexpr std::uint64_t kMaxBody = std::uint64_t{256} << 20;

  enum class Status { ok, closed, malformed, head_too_large, body_too_large };

  explicit RequestReader(Transport& transport) : transport_(transport) {}

  // Reads the next request into request. When the client announced "Expect: 100-continue" and
  // has not started the body, writes "100 Continue" first. closed: the connection ended (or the
  // server stopped) before a whole request arrived.
  Status next(Request& request);

 private:
  Status read_head(std::string& head);
  Status read_body(const BodyFraming& framing, std::string& body);
  Status read_chunked(std::string& body);
  Status read_line(std::string& line);
  bool read_exact(std::uint64_t size, std::string& out);
  bool fill();

  Transport& transport_;
  std::string buffer_;
};

}  // namespace loopback::detail
