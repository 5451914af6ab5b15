// A Secret Service that goes away and comes back: calls in between answer the access message,
// and the first call after its return is served by the new daemon.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::kService;

constexpr const char* kSecretsName = "org.freedesktop.secrets";

GVariant* ask_bus(const char* method, GVariant* args, const GVariantType* type) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args,
      type, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  g_object_unref(bus);
  return reply;
}

bool service_on_bus() {
  GVariant* reply =
      ask_bus("NameHasOwner", g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"));
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool wait_for_service(bool present) {
  for (int i = 0; i < 100; ++i) {
    if (service_on_bus() == present) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// Ends the keyring the wrapper started on this private bus.
void stop_keyring() {
  GVariant* reply = ask_bus("GetConnectionUnixProcessID", g_variant_new("(s)", kSecretsName),
                            G_VARIANT_TYPE("(u)"));
  ASSERT_NE(reply, nullptr);
  guint32 pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  ASSERT_TRUE(wait_for_service(false));
}

// Starts a keyring again, as the wrapper does.
void start_keyring() {
  ASSERT_EQ(std::system("echo -n tolvane-test | gnome-keyring-daemon --unlock "
                        "--components=secrets --daemonize >/dev/null"),
            0);
  ASSERT_TRUE(wait_for_service(true));
}

TEST(ServiceRestart, CallsAfterTheServiceReturnsSucceed) {
  vault_test::require_private_bus("keyring");
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.restart", "before"));
  ASSERT_EQ(*vault::get_secret(kService, "zintu.var.restart"), "before");

  stop_keyring();
  const auto away = vault::get_secret(kService, "zintu.var.restart", 5s);
  ASSERT_FALSE(away);
  EXPECT_EQ(away.error(), vault::kStoreUnavailable);

  start_keyring();
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.restart", "after"));
  const auto back = vault::get_secret(kService, "zintu.var.restart");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, "after");
}

}  // namespace
