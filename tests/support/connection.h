// Serves one connection: reads requests, asks the handler for each reply and carries it out,
// until the client or the reply ends the connection or the server stops.
#pragma once

#include "support/message.h"
#include "support/stop_signal.h"
#include "support/transport.h"

namespace loopback::detail {

void serve_connection(Transport& transport, const Handler& handler, const StopSignal& stop);

}  // namespace loopback::detail
