// The byte stream of one accepted connection, plain TCP or TLS. The socket is non-blocking and
// every wait also watches the stop signal, so no call outlives the server.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "support/stop_signal.h"
#include "support/unique_fd.h"

namespace loopback::detail {

class Transport {
 public:
  virtual ~Transport() = default;

  // Reads up to size bytes; 0 when the peer closed, the stream failed or the server stopped.
  virtual std::size_t read_some(char* data, std::size_t size) = 0;

  // Writes every byte; false when the stream failed or the server stopped.
  virtual bool write_all(std::string_view bytes) = 0;

  // Ends the stream in an orderly way (TLS close_notify, then FIN) ahead of closing the socket.
  virtual void finish() = 0;
};

// A transport that moves the socket's bytes unchanged.
std::unique_ptr<Transport> plain_transport(UniqueFd socket, const StopSignal& stop);

}  // namespace loopback::detail
