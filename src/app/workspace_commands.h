// The workspace file commands: load_workspace, save_workspace, validate_workspace and
// recover_workspace over the application data directory.
#pragma once

#include <map>
#include <string>

#include "app/commands.h"

namespace app {

std::map<std::string, Body, std::less<>> workspace_bodies();

}  // namespace app
