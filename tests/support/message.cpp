/*
 * Builds the replies a handler can return and looks up request headers by name. A reply carries
 * its head and body as finished bytes: raw splits given bytes into the two, make composes a head
 * around a body, and the other two factories set only the action.
 */
#include "support/message.h"

#include <string>
#include <utility>

#include "support/header_fields.h"

namespace loopback {

namespace {

bool may_omit_length(int status, const std::string& body) {
  return body.empty() && (status < 200 || status == 204 || status == 304);
}

}  // namespace

std::vector<std::string> Request::header_values(std::string_view name) const {
  return detail::values_of(headers, name);
}

Reply Reply::raw(std::string bytes) {
  Reply reply;
  const auto blank_line = bytes.find("\r\n\r\n");
  // For "AB\r\n\r\nxyz" the blank line is found at 2, so the head takes 6 bytes and the body is
  // "xyz".
  const auto head_size = blank_line == std::string::npos ? bytes.size() : blank_line + 4;
  reply.body = bytes.substr(head_size);
  bytes.resize(head_size);
  reply.head = std::move(bytes);
  return reply;
}

Reply Reply::make(int status, std::string reason, Headers headers, std::string body) {
  Reply reply;
  reply.head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
  for (const auto& [name, value] : headers) reply.head += name + ": " + value + "\r\n";
  const bool framed = detail::has_header(headers, "content-length") ||
                      detail::has_header(headers, "transfer-encoding");
  // A 200 with an empty body still gets "content-length: 0", so the client need not wait for the
  // connection to close.
  if (!framed && !may_omit_length(status, body)) {
    reply.head += "content-length: " + std::to_string(body.size()) + "\r\n";
  }
  reply.head += "\r\n";
  reply.body = std::move(body);
  reply.close_after = detail::has_token(headers, "connection", "close");
  return reply;
}

Reply Reply::stall() {
  Reply reply;
  reply.action = Action::stall;
  return reply;
}

Reply Reply::close_without_answer() {
  Reply reply;
  reply.action = Action::close;
  return reply;
}

}  // namespace loopback
