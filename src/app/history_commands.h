// The history commands: list_history, read_history, clear_history, redact_history_binding,
// save_flow_report and list_flow_reports, over the history database in the data directory.
#pragma once

#include <asio/thread_pool.hpp>
#include <map>
#include <string>

#include "app/commands.h"

namespace app {

// The flow-report commands do their work on `blocking`, the pool of history work.
std::map<std::string, Body, std::less<>> history_bodies(asio::thread_pool& blocking);

}  // namespace app
