/*
 * Fills one Configuration from the constants in config_values.h. The update settings are written
 * twice, into config.updater and into the shell's settings, so a new or changed updater field has
 * to be handled in both places. The first holds its endpoints as a list with a single entry, the
 * second holds one endpoint.
 */
#include "app/config.h"

#include "app/config_values.h"

namespace app {

Configuration built_in_configuration() {
  namespace g = generated;
  Configuration config;
  config.description = g::kDescription;
  config.package_name = g::kPackageName;
  config.window_url = g::kWindowUrl;
  config.updater.allow_downgrades = g::kAllowDowngrades;
  config.updater.endpoints = {std::string(g::kUpdateEndpoint)};
  config.updater.pubkey = g::kUpdatePublicKey;
  config.updater.require_signed_version = g::kRequireSignedVersion;
  config.permission_window = g::kPermissionWindow;

  // A reference, so the assignments below land in the configuration that is returned.
  shell::Settings& shell = config.shell;
  shell.product_name = g::kProductName;
  shell.version = g::kVersion;
  shell.identifier = g::kIdentifier;
  shell.csp = g::kCsp;
  shell.window.label = g::kWindowLabel;
  shell.window.title = g::kWindowTitle;
  shell.window.width = g::kWindowWidth;
  shell.window.height = g::kWindowHeight;
  shell.window.min_width = g::kWindowMinWidth;
  shell.window.min_height = g::kWindowMinHeight;
  shell.window.drag_drop_enabled = g::kDragDropEnabled;
  // Appends an owned string for each grant, in the order of the constants.
  for (std::string_view grant : g::kGrants) shell.permissions.emplace_back(grant);
  shell.updater.endpoint = g::kUpdateEndpoint;
  shell.updater.pubkey = g::kUpdatePublicKey;
  shell.updater.allow_downgrades = g::kAllowDowngrades;
  shell.updater.require_signed_version = g::kRequireSignedVersion;
  return config;
}

}  // namespace app
