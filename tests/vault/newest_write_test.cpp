// The latest write is read back, whatever the store's whole-second modification times and the
// "default" alias say. The login collection holds a copy written before it was locked; the next
// write, in the same second, goes to the session collection and leaves that copy in place, as
// removing it would prompt.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::collection_path;
using vault_test::kService;
using vault_test::set_default_alias;

class NewestWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    vault_test::require_private_bus("keyring");
    login_ = collection_path("login");
    session_ = collection_path("session");
    ASSERT_FALSE(login_.empty());
    ASSERT_FALSE(session_.empty());
  }

  // Writes "v1" behind the alias on the login collection, locks it, and writes "v2" behind the
  // alias on the session collection, both in one second; leaves the login collection locked.
  std::string write_across_the_lock(const std::string& name) {
    // A second may turn between the two writes; a second try, with a reference of its own, falls
    // within one.
    std::string reference;
    for (int tries = 0; tries < 3; ++tries) {
      reference = "zintu.var." + name + "-" + std::to_string(tries);
      vault_test::unlock_collection(login_);
      set_default_alias(login_);
      EXPECT_TRUE(vault::set_secret(kService, reference, "v1", 2s));
      vault_test::lock_collection(login_);
      set_default_alias(session_);
      const auto written = vault::set_secret(kService, reference, "v2", 2s);
      EXPECT_TRUE(written) << written.error();
      if (vault_test::modification_times(reference).size() == 1) break;
    }
    EXPECT_EQ(vault_test::modification_times(reference).size(), 1u) << reference;
    EXPECT_EQ(vault_test::collections_holding(reference), (std::set{login_, session_}));
    return reference;
  }

  static void expect_read(const std::string& reference, const std::string& alias) {
    const auto read = vault::get_secret(kService, reference, 2s);
    ASSERT_TRUE(read) << reference << " with the alias on " << alias << ": " << read.error();
    EXPECT_EQ(*read, "v2") << reference << " with the alias on " << alias;
  }

  std::string login_;
  std::string session_;
};

// The stale copy cannot be opened without a prompt; the later write is read from the session
// collection instead.
TEST_F(NewestWrite, IsReadWhileTheOlderCopyIsLocked) {
  const std::string reference = write_across_the_lock("locked-copy");
  for (const std::string& alias : {login_, session_}) {
    set_default_alias(alias);
    expect_read(reference, alias);
  }
}

TEST_F(NewestWrite, IsReadWhenTheOlderCopyIsUnlockedAgain) {
  const std::string reference = write_across_the_lock("unlocked-copy");
  ASSERT_NO_FATAL_FAILURE(vault_test::unlock_collection(login_));
  for (const std::string& alias : {login_, std::string(), session_}) {
    set_default_alias(alias);
    expect_read(reference, alias.empty() ? "nothing" : alias);
  }
  // The next write, now that every copy can be removed, leaves one item.
  set_default_alias(login_);
  ASSERT_TRUE(vault::set_secret(kService, reference, "v3"));
  EXPECT_EQ(vault_test::collections_holding(reference), std::set{login_});
  EXPECT_EQ(*vault::get_secret(kService, reference), "v3");
}

}  // namespace
