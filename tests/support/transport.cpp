/*
 * Moves a socket's bytes with recv and send; a failed call goes through retry(), which reads errno
 * to choose between repeating at once, waiting for the socket and ending the operation.
 */
#include "support/transport.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

namespace loopback::detail {

namespace {

class PlainTransport final : public Transport {
 public:
  PlainTransport(UniqueFd socket, const StopSignal& stop)
      : socket_(std::move(socket)), stop_(stop) {}

  std::size_t read_some(char* data, std::size_t size) override {
    for (;;) {
      ssize_t got = ::recv(socket_.get(), data, size, 0);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (!retry(POLLIN)) return 0;
    }
  }

  bool write_all(std::string_view bytes) override {
    while (!bytes.empty()) {
      // With MSG_NOSIGNAL a write to a closed peer fails with EPIPE; otherwise SIGPIPE would by
      // default end the whole test process.
      ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent >= 0) {
        bytes.remove_prefix(static_cast<std::size_t>(sent));
      } else if (!retry(POLLOUT)) {
        return false;
      }
    }
    return true;
  }

  void finish() override { ::shutdown(socket_.get(), SHUT_WR); }

 private:
  // After a failed call: whether to try again, waiting for the socket first when it would block.
  bool retry(short events) const {
    // This reads the errno of the call that just failed, so no other call may come between the
    // two.
    if (errno == EINTR) return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    return stop_.wait_ready(socket_.get(), events);
  }

  UniqueFd socket_;
  const StopSignal& stop_;
};

}  // namespace

std::unique_ptr<Transport> plain_transport(UniqueFd socket, const StopSignal& stop) {
  return std::make_unique<PlainTransport>(std::move(socket), stop);
}

}  // namespace loopback::detail
