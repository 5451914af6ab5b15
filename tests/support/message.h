// What the loopback server reads and what it does in answer: one Request in, one Reply out, and
// the Handler that maps the first to the second.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loopback {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request as it arrived.
struct Request {
  std::string method;
  std::string target;   // exactly as sent
  std::string version;  // e.g. "HTTP/1.1"
  Headers headers;      // names as received, values without surrounding blanks, in order
  std::string body;     // content-length bytes, or the chunks of a chunked body joined
  std::string head;     // the raw bytes from the request line through the blank line ending it

  // The values of every header with this name (compared case-insensitively), in order.
  std::vector<std::string> header_values(std::string_view name) const;
};

// What the server does for one request. Start from a factory, then adjust the options.
struct Reply {
  enum class Action { answer, stall, close };

  Action action = Action::answer;
  std::string head;  // written in one piece
  std::string body;  // written after the head, in pieces when chunk_size or chunk_pause is set
  std::chrono::milliseconds delay{0};        // wait before writing anything, or before closing
  bool close_after = false;                  // close the connection once the reply is written
  std::size_t chunk_size = 0;                // bytes per body piece; 0 makes the body one piece
  std::chrono::milliseconds chunk_pause{0};  // wait before each body piece

  // Writes bytes exactly as given; the head is everything through the first "\r\n\r\n" (all of
  // it when there is none) and the rest is the body.
  static Reply raw(std::string bytes);

  // "HTTP/1.1 <status> <reason>", the headers as given, and the body. Adds content-length unless
  // the headers carry content-length or transfer-encoding, or the status is 1xx, 204 or 304 with
  // an empty body. A "connection: close" header sets close_after. The body goes out as given,
  // in answer to HEAD as well.
  static Reply make(int status, std::string reason, Headers headers = {}, std::string body = {});

  // Never answers: holds the connection open until the server stops.
  static Reply stall();

  // Closes the connection without writing a byte (after delay, when set).
  static Reply close_without_answer();
};

// Runs on the connection's own thread, on several connections at once when the client opens
// several: it must be thread-safe. An exception it throws becomes a "500 Handler Threw" reply,
// carrying the exception's message, that closes the connection.
using Handler = std::function<Reply(const Request&)>;

}  // namespace loopback
