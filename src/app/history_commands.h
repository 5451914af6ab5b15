// The history commands: list_history, read_history, clear_history, redact_history_binding,
// save_flow_report and list_flow_reports, over the history database in the data directory.
#pragma once

#include <map>
#include <string>

#include "app/commands.h"

namespace app {

std::map<std::string, Body, std::less<>> history_bodies();

}  // namespace app
