// A loopback HTTP/1.1 server for tests. It listens on 127.0.0.1 only, on a port the kernel
// picks, speaks plain HTTP or TLS, answers every request with what the test's handler returns,
// and records what it received so tests can assert on the exact bytes.
//
//   auto server = loopback::Server::start([](const loopback::Request& request) {
//     return loopback::Reply::make(200, "OK", {{"content-type", "text/plain"}}, request.target);
//   });
//   ... send to server->url("/hello") ...
//   EXPECT_EQ(server->requests().at(0).method, "GET");
//
// Connections are kept alive between requests (pipelined ones too) unless the request or the
// reply says otherwise; request bodies may be framed by content-length or chunked.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/message.h"
#include "support/test_ca.h"

namespace loopback {

class Server {
 public:
  // Starts listening and serving. With tls, every connection is TLS 1.2 or 1.3 using the CA's
  // server certificate; the CA object need not outlive the call. Throws std::system_error or
  // std::runtime_error when the server cannot start.
  static std::unique_ptr<Server> start(Handler handler, const TestCa* tls = nullptr);

  // Stops: closes the listener and every connection, stalled and paused ones included, and
  // joins every thread. Only a handler that never returns can hold it up.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t port() const;

  // "http://127.0.0.1:PORT/path", "https://..." with TLS. A path without a leading '/' gets one.
  std::string url(std::string_view path = "/") const;

  // The same with the host "localhost", the name the test certificate carries besides its IP.
  // The server listens on 127.0.0.1 only, so the client must reach it over IPv4.
  std::string localhost_url(std::string_view path = "/") const;

  // Every request read so far, in the order they were read. A request is recorded as soon as
  // it has arrived whole, before the handler runs.
  std::vector<Request> requests() const;

  // Waits until at least count requests were recorded; false when timeout passed first.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

  // TCP connections accepted so far, including those whose TLS handshake then failed.
  std::size_t connections() const;

 private:
  struct State;
  explicit Server(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace loopback
