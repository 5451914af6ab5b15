// A store that cannot be used answers in bounded time: with no bus at all, or a Secret Service that
// never answers, the access message; with a bus on which nothing offers the Secret Service, or
// what offers it cannot be started, the message that no keyring is set up.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::elapsed_since;
using vault_test::kService;

// What a store that cannot be used gives from both calls, and the checks that come before the
// store is asked.
void expect_unusable(const char* message, std::chrono::milliseconds limit,
                     std::chrono::milliseconds within) {
  const auto start = std::chrono::steady_clock::now();
  const auto read = vault::get_secret(kService, "zintu.var.unreachable", limit);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), message);
  const auto written = vault::set_secret(kService, "zintu.var.unreachable", "v", limit);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), message);
  EXPECT_LT(elapsed_since(start), within);

  EXPECT_EQ(vault::get_secret(kService, "zintu_bad", limit).error(), vault::kInvalidReference);
  EXPECT_EQ(vault::set_secret(kService, "zintu_bad", "v", limit).error(), vault::kInvalidReference);
  EXPECT_EQ(vault::set_secret(kService, "zintu_bad", std::string(16001, 'x'), limit).error(),
            vault::kValueTooLarge);
}

TEST(DeadBus, AnswersTheAccessMessageAtOnce) {
  vault_test::require_private_bus("dead");
  expect_unusable(vault::kStoreUnavailable, vault::kWaitLimit, 5s);
}

// A second connection that owns the Secret Service name and drops every call it receives.
class SilentOwner {
 public:
  SilentOwner() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    EXPECT_NE(address, nullptr);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    EXPECT_NE(connection_, nullptr);
    if (connection_ == nullptr) return;
    g_dbus_connection_add_filter(connection_, &drop_calls, nullptr, nullptr);
    constexpr guint32 kDoNotQueue = 4;
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", kDoNotQueue),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    EXPECT_NE(reply, nullptr);
    if (reply == nullptr) return;
    guint32 outcome = 0;
    g_variant_get(reply, "(u)", &outcome);
    EXPECT_EQ(outcome, 1u) << "not the primary owner";
    g_variant_unref(reply);
  }
  ~SilentOwner() {
    if (connection_ == nullptr) return;
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }

 private:
  static GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                  gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }

  GDBusConnection* connection_ = nullptr;
};

class NoSecretService : public ::testing::Test {
 protected:
  void SetUp() override { vault_test::require_private_bus("bare"); }
};

TEST_F(NoSecretService, NobodyOnTheBusSaysThatNoKeyringIsSetUpAtOnce) {
  expect_unusable(vault::kNoKeyring, vault::kWaitLimit, 5s);
}

TEST_F(NoSecretService, AServiceThatNeverAnswersIsGivenUpAtTheLimit) {
  SilentOwner silent;
  const auto start = std::chrono::steady_clock::now();
  const auto read = vault::get_secret(kService, "zintu.var.silent", 1s);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), vault::kStoreUnavailable);
  EXPECT_GE(elapsed_since(start), 1s);  // it did wait for an answer
  expect_unusable(vault::kStoreUnavailable, 1s, 6s);
}

// The bus knows a Secret Service to start on demand, but what it starts exits at once.
TEST(UnstartableSecretService, SaysThatNoKeyringIsSetUpAtOnce) {
  vault_test::require_private_bus("unstartable");
  expect_unusable(vault::kNoKeyring, vault::kWaitLimit, 5s);
}

}  // namespace
