/*
 * Pins the values that built_in_configuration returns, from the window's size to the update key,
 * so that a change to one of them has to be made here as well. Each test builds its own
 * configuration and shares nothing with the others.
 */
#include "app/config.h"

#include <gtest/gtest.h>

namespace {

TEST(BuiltInConfiguration, IdentityAndWindow) {
  const app::Configuration config = app::built_in_configuration();
  EXPECT_EQ(config.shell.product_name, "Tolvane");
  EXPECT_EQ(config.shell.version, "1.9.0");
  EXPECT_EQ(config.description, "Local-first API workspace");
  EXPECT_EQ(config.package_name, "tolvane-api");
  EXPECT_EQ(config.shell.identifier, "app.tolvane.api");
  EXPECT_EQ(config.shell.window.label, "main");
  EXPECT_EQ(config.shell.window.title, "Tolvane \u2014 API Workspace");
  EXPECT_EQ(config.shell.window.width, 1360);
  EXPECT_EQ(config.shell.window.height, 900);
  EXPECT_EQ(config.shell.window.min_width, 960);
  EXPECT_EQ(config.shell.window.min_height, 640);
  EXPECT_FALSE(config.shell.window.drag_drop_enabled);
}

// The policy is compared as one whole string, so a reordered directive fails too. `connect-src
// 'none'` keeps page scripts from opening connections of their own through fetch, XMLHttpRequest
// or WebSocket.
TEST(BuiltInConfiguration, PolicyAllowsNoConnection) {
  const std::string csp = app::built_in_configuration().shell.csp;
  EXPECT_EQ(csp,
            "default-src 'self'; connect-src 'none'; img-src 'self' data:; style-src 'self' "
            "'unsafe-inline'; script-src 'self'");
}

TEST(BuiltInConfiguration, Updater) {
  const app::UpdaterSettings updater = app::built_in_configuration().updater;
  EXPECT_FALSE(updater.allow_downgrades);
  EXPECT_TRUE(updater.require_signed_version);
  ASSERT_EQ(updater.endpoints.size(), 1u);
  EXPECT_TRUE(updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(updater.endpoints[0].ends_with("/files/latest.json"));
  // The length catches a key cut short at its end, which the prefix check below would accept.
  EXPECT_EQ(updater.pubkey.size(), 152u);
  // Base64 of a minisign public-key file.
  EXPECT_TRUE(updater.pubkey.starts_with("dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk"));
}

TEST(BuiltInConfiguration, GrantsOnlyTheUpdateService) {
  const app::Configuration config = app::built_in_configuration();
  EXPECT_EQ(config.permission_window, "main");
  // Comparing whole vectors makes an added permission fail as well as a missing or moved one.
  EXPECT_EQ(config.shell.permissions,
            (std::vector<std::string>{
                "plugin:updater|check", "plugin:updater|download", "plugin:updater|install",
                "plugin:updater|download_and_install", "plugin:resources|close"}));
  // The endpoint and key are held twice, in the shell's settings and in the updater's, and the two
  // copies must agree.
  EXPECT_EQ(config.shell.updater.endpoint, config.updater.endpoints.at(0));
  EXPECT_EQ(config.shell.updater.pubkey, config.updater.pubkey);
}

}  // namespace
