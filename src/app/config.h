// The built-in configuration of the desktop application: identity, window, content security
// policy, updater settings and the permission list. Nothing reads a configuration file.
#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace app {

struct UpdaterSettings {
  bool allow_downgrades = false;
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file
  bool require_signed_version = true;
};

struct Configuration {
  std::string description;
  std::string package_name;
  std::string window_url;
  UpdaterSettings updater;
  std::string permission_window;
  shell::Settings shell;
};

Configuration built_in_configuration();

}  // namespace app
