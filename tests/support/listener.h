// The server's listening socket: TCP on 127.0.0.1 only, on a port the kernel picks.
#pragma once

#include <cstdint>

#include "support/unique_fd.h"

namespace loopback::detail {

// A non-blocking socket listening on 127.0.0.1:0. Throws std::system_error on failure.
UniqueFd listen_on_loopback();

// The port a bound socket ended up on.
std::uint16_t local_port(int socket);

// Accepts one pending connection as a non-blocking socket with Nagle's delay off, so every
// write of a paced reply leaves at once; an empty UniqueFd when none could be taken.
UniqueFd accept_connection(int listener);

}  // namespace loopback::detail
