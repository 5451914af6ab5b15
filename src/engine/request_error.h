// Classification of transport failures into the five tagged messages the interface tells apart.
#pragma once

#include <string>

namespace engine {

// What kind of failure the transport reported, judged from its own error codes.
enum class TransportFailure { Timeout, Tls, Dns, Connect, Other };

// One of the [TIMEOUT], [TLS], [DNS], [CONNECTION] or [NETWORK] messages; nothing of the
// transport's own description reaches the user.
std::string request_error(TransportFailure failure);

}  // namespace engine
