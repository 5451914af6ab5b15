// Locked collections with nobody to answer their unlock prompts: calls that need them give up at
// the limit, and calls that do not need them go ahead without asking.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::collection_path;
using vault_test::collections_holding;
using vault_test::count_items;
using vault_test::elapsed_since;
using vault_test::kService;
using vault_test::set_default_alias;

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

// The login collection holds a copy of one reference and is then locked, while the session
// collection holds the only item of another.
TEST(LockedCollection, AStaleCopyThereIsLeftAloneAndAFailedWriteKeepsTheOnlyCopy) {
  vault_test::require_private_bus("keyring");
  const std::string login = collection_path("login");
  const std::string session = collection_path("session");
  set_default_alias(login);
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.moved", "before"));
  set_default_alias(session);
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.kept", "kept"));
  vault_test::lock_collection(login);

  // Removing the copy in the locked collection would take an unlock prompt: the write goes to the
  // session collection and leaves that copy, which reads pass over as the older one. The keyring
  // may load the locked collection again from its file meanwhile, and then shows nothing of the
  // copy but hashes: which write it holds cannot be told without unlocking it, and reads ask for
  // that (nobody answers here) rather than pass over what may be the latest write.
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.moved", "after", 2s));
  EXPECT_EQ(collections_holding("zintu.var.moved"), (std::set{login, session}));
  for (const std::string& alias : {session, login}) {
    set_default_alias(alias);
    const auto read = vault::get_secret(kService, "zintu.var.moved", 2s);
    if (read) {
      EXPECT_EQ(*read, "after") << alias;
    } else {
      EXPECT_EQ(read.error(), vault::kReadFailed) << alias;
      EXPECT_FALSE(vault_test::shows_attributes("zintu.var.moved", login))
          << alias << ": a read refused while the locked copy's order was shown";
    }
  }

  // With the alias on the locked collection a write cannot be made, and the value already stored
  // elsewhere stays where it was.
  set_default_alias(login);
  const auto refused = vault::set_secret(kService, "zintu.var.kept", "never stored", 2s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), vault::kWriteFailed);
  EXPECT_EQ(collections_holding("zintu.var.kept"), std::set{session});
  EXPECT_EQ(*vault::get_secret(kService, "zintu.var.kept", 2s), "kept");
}

}  // namespace
