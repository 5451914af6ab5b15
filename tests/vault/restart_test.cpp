// A Secret Service that goes away and comes back: calls in between say that no keyring is set up,
// as on a bus that never had one, and the first call after its return is served by the new daemon.
#include <gtest/gtest.h>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::kService;
using vault_test::start_keyring;
using vault_test::stop_keyring;

TEST(ServiceRestart, CallsAfterTheServiceReturnsSucceed) {
  vault_test::require_private_bus("keyring");
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.restart", "before"));
  ASSERT_EQ(*vault::get_secret(kService, "zintu.var.restart"), "before");

  stop_keyring();
  const auto away = vault::get_secret(kService, "zintu.var.restart", 5s);
  ASSERT_FALSE(away);
  EXPECT_EQ(away.error(), vault::kNoKeyring);

  start_keyring();
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.restart", "after"));
  const auto back = vault::get_secret(kService, "zintu.var.restart");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, "after");
}

}  // namespace
