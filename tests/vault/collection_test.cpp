// Where new items go: into the collection the store's "default" alias names, else into its
// "login" collection; with neither, the store says that no keyring is set up. A reference keeps
// one item wherever the alias points, and of several left by an earlier version the newest is
// read. Each suite changes the private keyring it runs against, so each runs as a test of its own.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using vault_test::collection_path;
using vault_test::collections_holding;
using vault_test::count_items;
using vault_test::kService;
using vault_test::set_default_alias;
using vault_test::write_raw;
using namespace std::chrono_literals;

class StoreCollection : public ::testing::Test {
 protected:
  void SetUp() override { vault_test::require_private_bus("keyring"); }

  // Two items of one reference, one in each collection, the older one written first.
  struct TwoItems {
    std::string reference;
    std::string older_in;
    std::string newer_in;
  };
  // Both ways round, with references made from `prefix`.
  static std::vector<TwoItems> both_ways(const std::string& prefix) {
    const std::string login = collection_path("login");
    const std::string session = collection_path("session");
    return {{prefix + "-login-first", login, session}, {prefix + "-session-first", session, login}};
  }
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

// The alias moves between the keyring's two collections while one reference is written again and
// again: each write leaves the reference one item, behind the alias, and every read gives the
// last value wherever the alias points afterwards.
TEST_F(StoreCollection, RewritingWhileTheDefaultAliasMovesKeepsOneItemWithTheLastValue) {
  const std::string login = collection_path("login");
  const std::string session = collection_path("session");
  ASSERT_FALSE(login.empty());
  ASSERT_FALSE(session.empty());
  const std::string reference = "zintu.var.moving-alias";
  // Where the alias points for each write; unset, the login collection takes the item.
  const std::string aliases[] = {login, session, "", session, login, session};
  int round = 0;
  for (const std::string& alias : aliases) {
    set_default_alias(alias);
    const std::string value = "value " + std::to_string(round++);
    ASSERT_TRUE(vault::set_secret(kService, reference, value)) << value;
    EXPECT_EQ(count_items(reference), 1) << value;
    EXPECT_EQ(collections_holding(reference), std::set{alias.empty() ? login : alias}) << value;
    for (const std::string& moved : {login, session, std::string()}) {
      set_default_alias(moved);
      EXPECT_EQ(*vault::get_secret(kService, reference), value) << value << " read with " << moved;
    }
  }
}

// Two items of one reference, as an earlier version left them when the alias moved between its
// writes: the newer is read wherever the alias points, and the next write leaves one item.
TEST_F(StoreCollection, OfTwoItemsTheNewerIsReadAndTheNextWriteLeavesOne) {
  for (const TwoItems& c : both_ways("zintu.var.left")) {
    write_raw(c.reference, "older", c.older_in);
    std::this_thread::sleep_for(1100ms);  // the store keeps modification times in whole seconds
    write_raw(c.reference, "newer", c.newer_in);
    ASSERT_EQ(count_items(c.reference), 2);
    for (const std::string& alias : {c.older_in, c.newer_in, std::string()}) {
      set_default_alias(alias);
      EXPECT_EQ(*vault::get_secret(kService, c.reference), "newer") << c.reference << " " << alias;
    }
    ASSERT_TRUE(vault::set_secret(kService, c.reference, "rotated"));
    EXPECT_EQ(count_items(c.reference), 1) << c.reference;
    EXPECT_EQ(*vault::get_secret(kService, c.reference), "rotated") << c.reference;
  }
}

// Written within one second, the store cannot tell two items apart by time: the one in the
// collection the alias names, where a write goes, is the one written last.
TEST_F(StoreCollection, OfTwoItemsOfOneSecondTheOneBehindTheAliasIsRead) {
  for (const TwoItems& c : both_ways("zintu.var.same-second")) {
    // A second may turn between the two writes; a second try, with a reference of its own, falls
    // within one.
    std::string reference;
    for (int tries = 0; tries < 2; ++tries) {
      reference = c.reference + "-" + std::to_string(tries);
      write_raw(reference, "older", c.older_in);
      write_raw(reference, "newer", c.newer_in);
      if (vault_test::modification_times(reference).size() == 1) break;
    }
    ASSERT_EQ(vault_test::modification_times(reference).size(), 1u) << reference;
    set_default_alias(c.newer_in);
    EXPECT_EQ(*vault::get_secret(kService, reference), "newer") << reference;
  }
}

TEST(NoKeyring, BothCallsSayThatNoKeyringIsSetUp) {
  vault_test::require_private_bus("keyring");
  ASSERT_NO_FATAL_FAILURE(vault_test::delete_login_collection());
  ASSERT_EQ(collection_path("default"), "");

  const auto written = vault::set_secret(kService, "zintu.var.nowhere", "v");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), vault::kNoKeyring);
  EXPECT_EQ(count_items("zintu.var.nowhere"), 0);
  const auto read = vault::get_secret(kService, "zintu.var.nowhere");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), vault::kNoKeyring);

  // An item still kept in another collection is read as before.
  write_raw("zintu.var.in-session", "kept", collection_path("session"));
  EXPECT_EQ(*vault::get_secret(kService, "zintu.var.in-session"), "kept");
}

}  // namespace
