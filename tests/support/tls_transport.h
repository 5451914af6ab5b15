// TLS for the loopback server: the server context built from a test CA's server certificate, and
// the transport that runs the handshake and then carries the connection's bytes.
#pragma once

#include <memory>

#include "support/openssl_handles.h"
#include "support/stop_signal.h"
#include "support/test_ca.h"
#include "support/transport.h"
#include "support/unique_fd.h"

namespace loopback::detail {

// A server context offering TLS 1.2 and 1.3 with the CA's server certificate and key, selecting
// "http/1.1" when the client offers ALPN. Throws std::runtime_error when OpenSSL refuses.
SslCtxPtr server_tls_context(const TestCa& ca);

// Runs the server side of the handshake on the socket; nullptr when it fails or the server stops.
std::unique_ptr<Transport> tls_transport(UniqueFd socket, SSL_CTX* context, const StopSignal& stop);

}  // namespace loopback::detail
