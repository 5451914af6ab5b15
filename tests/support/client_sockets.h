// The client ends of this process's connections to a loopback server, for tests that check how
// a client opened them.
#pragma once

#include <cstdint>
#include <map>

namespace loopback {

// Each descriptor of this process connected to 127.0.0.1:`port`, with whether it is
// close-on-exec (so it would not reach a program this process is replaced with).
std::map<int, bool> client_sockets(std::uint16_t port);

}  // namespace loopback
