// A locked keyring with nobody to answer its unlock prompt: the calls give up at the limit.
#include <gtest/gtest.h>

#include <chrono>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::elapsed_since;
using vault_test::kService;

TEST(LockedStore, ReadsAndWritesFailWithinTheLimit) {
  vault_test::require_private_bus("keyring");
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.locked", "before"));
  vault_test::lock_default_collection();

  const auto start = std::chrono::steady_clock::now();
  const auto read = vault::get_secret(kService, "zintu.var.locked", 2s);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), vault::kReadFailed);
  const auto replaced = vault::set_secret(kService, "zintu.var.locked", "after", 2s);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), vault::kWriteFailed);
  const auto added = vault::set_secret(kService, "zintu.var.locked-new", "new", 2s);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), vault::kWriteFailed);
  EXPECT_LT(elapsed_since(start), 10s);
}

}  // namespace
