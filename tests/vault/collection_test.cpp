// Where new items go: into the collection the store's "default" alias names, else into its
// "login" collection; with neither, a write says that no keyring is set up. Each suite changes the
// private keyring it runs against, so each runs as a test of its own.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <set>
#include <string>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using vault_test::collection_path;
using vault_test::collections_holding;
using vault_test::count_items;
using vault_test::kService;
using vault_test::set_default_alias;

class StoreCollection : public ::testing::Test {
 protected:
  void SetUp() override { vault_test::require_private_bus("keyring"); }
};

TEST_F(StoreCollection, ItemsGoBehindTheDefaultAlias) {
  const std::string session = collection_path("session");
  ASSERT_FALSE(session.empty());
  set_default_alias(session);
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.behind-default", "v"));
  EXPECT_EQ(collections_holding("zintu.var.behind-default"), std::set<std::string>{session});
  EXPECT_EQ(*vault::get_secret(kService, "zintu.var.behind-default"), "v");
}

TEST_F(StoreCollection, WithTheDefaultAliasUnsetItemsGoToTheLoginCollection) {
  const std::string login = collection_path("login");
  ASSERT_FALSE(login.empty());
  set_default_alias("");
  ASSERT_EQ(collection_path("default"), "");
  const std::string reference = "zintu.var.without-default";
  ASSERT_TRUE(vault::set_secret(kService, reference, "first"));
  ASSERT_TRUE(vault::set_secret(kService, reference, "second"));
  EXPECT_EQ(collections_holding(reference), std::set<std::string>{login});
  EXPECT_EQ(count_items(reference), 1);
  EXPECT_EQ(*vault::get_secret(kService, reference), "second");
}

TEST(NoKeyring, AWriteSaysThatNoKeyringIsSetUp) {
  vault_test::require_private_bus("keyring");
  ASSERT_NO_FATAL_FAILURE(vault_test::delete_login_collection());
  ASSERT_EQ(collection_path("default"), "");

  const auto written = vault::set_secret(kService, "zintu.var.nowhere", "v");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), vault::kNoKeyring);
  EXPECT_EQ(count_items("zintu.var.nowhere"), 0);
  const auto read = vault::get_secret(kService, "zintu.var.nowhere");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), vault::kReadFailed);
}

}  // namespace
