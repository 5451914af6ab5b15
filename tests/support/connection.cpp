/*
 * Serves one connection: each request is read, handed to the handler and answered before the next
 * is read. The loop ends when the peer closes, a request is refused, a write fails, a stop is
 * signalled, or the reply or request asks for it. The transport is then finished.
 */
#include "support/connection.h"

#include <exception>
#include <string_view>

#include "support/request_head.h"
#include "support/request_reader.h"

namespace loopback::detail {

namespace {

using Status = RequestReader::Status;

std::string_view refusal(Status status) {
  switch (status) {
    case Status::head_too_large:
      return "HTTP/1.1 431 Request Header Fields Too Large\r\n"
             "content-length: 0\r\nconnection: close\r\n\r\n";
    case Status::body_too_large:
      return "HTTP/1.1 413 Content Too Large\r\ncontent-length: 0\r\nconnection: close\r\n\r\n";
    default:
      return "HTTP/1.1 400 Bad Request\r\ncontent-length: 0\r\nconnection: close\r\n\r\n";
  }
}

// An exception becomes a 500 reply carrying its text, so it reaches the client instead of
// unwinding the serving loop.
Reply ask(const Handler& handler, const Request& request) {
  try {
    return handler(request);
  } catch (const std::exception& error) {
    return Reply::make(500, "Handler Threw", {{"connection", "close"}}, error.what());
  } catch (...) {
    return Reply::make(500, "Handler Threw", {{"connection", "close"}}, "unknown exception");
  }
}

bool write_body(const Reply& reply, Transport& transport, const StopSignal& stop) {
  const std::string_view body = reply.body;
  // Ten bytes with a chunk size of 4 go out as 4, 4 and 2. An empty body gives a step of zero but
  // never enters the loop.
  const std::size_t piece = reply.chunk_size > 0 ? reply.chunk_size : body.size();
  for (std::size_t offset = 0; offset < body.size(); offset += piece) {
    if (!stop.sleep_for(reply.chunk_pause)) return false;
    if (!transport.write_all(body.substr(offset, piece))) return false;
  }
  return true;
}

// Carries out the reply; true when the connection may take another request.
bool deliver(const Reply& reply, Transport& transport, const StopSignal& stop) {
  if (reply.action == Reply::Action::stall) {
    stop.wait();
    return false;
  }
  // The delay also comes before a close without reply.
  if (!stop.sleep_for(reply.delay) || reply.action == Reply::Action::close) return false;
  return transport.write_all(reply.head) && write_body(reply, transport, stop) &&
         !reply.close_after;
}

}  // namespace

void serve_connection(Transport& transport, const Handler& handler, const StopSignal& stop) {
  RequestReader reader(transport);
  for (;;) {
    Request request;
    const Status status = reader.next(request);
    if (status == Status::closed) break;
    if (status != Status::ok) {
      transport.write_all(refusal(status));
      break;
    }
    // The reply is delivered before wants_close is asked, so a closing request still gets its
    // answer.
    if (!deliver(ask(handler, request), transport, stop) || wants_close(request)) break;
  }
  transport.finish();
}

}  // namespace loopback::detail
