// A write that reports success reads back its own value, whatever the items already there say:
// an unstamped item modified while the clock was ahead, stamps at the edge of their range, and a
// newer copy in a collection the keyring loaded locked, whose order it hides until unlocked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "private_store.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using vault_test::collection_path;
using vault_test::count_items;
using vault_test::kService;
using vault_test::set_default_alias;

// Writes `values` in turn, each read back at once.
void expect_each_write_read_back(const std::string& reference,
                                 const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    const auto written = vault::set_secret(kService, reference, value, 5s);
    ASSERT_TRUE(written) << reference << ": " << written.error();
    const auto read = vault::get_secret(kService, reference, 5s);
    ASSERT_TRUE(read) << reference << ": " << read.error();
    EXPECT_EQ(*read, value) << reference;
  }
}

std::uint64_t seconds_now() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

TEST(OwnWrite, IsReadBackAfterItemsOfTheHighestStamps) {
  vault_test::require_private_bus("keyring");
  struct Case {
    std::string reference;
    std::string stamp;
  };
  const Case cases[] = {
      {"zintu.var.stamp-19-nines", "9999999999999999999"},
      {"zintu.var.stamp-largest", "18446744073709551615"},
      {"zintu.var.stamp-beyond", "18446744073709551616"},  // no stamp: ignored
  };
  for (const Case& c : cases) {
    vault_test::write_raw(c.reference, "planted", SECRET_COLLECTION_DEFAULT,
                          {{"written", c.stamp}});
    expect_each_write_read_back(c.reference, {"new 1", "new 2", "new 3"});
    EXPECT_EQ(count_items(c.reference), 1) << c.reference;
  }
}

// The keyring runs with its clock a day ahead while an earlier version writes an item, which
// carries no stamp; then the clock is put right. Every later write still wins.
TEST(ClockAhead, WritesAfterAnUnstampedItemModifiedLaterStillAreReadBack) {
  vault_test::require_private_bus("keyring");
  const std::filesystem::path library = TOLVANE_FAKETIME_LIBRARY;
  ASSERT_TRUE(std::filesystem::exists(library))
      << "libfaketime is missing (" << library << "); scripts/setup installs it";
  const std::filesystem::path clock = std::filesystem::path(std::getenv("HOME")) / "keyring-clock";
  std::ofstream(clock) << "+1d\n";
  ASSERT_NO_FATAL_FAILURE(vault_test::stop_keyring());
  ASSERT_NO_FATAL_FAILURE(vault_test::start_keyring(
      true, {"LD_PRELOAD=" + library.string(), "FAKETIME_TIMESTAMP_FILE=" + clock.string(),
             "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1"}));

  const std::string reference = "zintu.var.clock-ahead";
  vault_test::write_raw(reference, "legacy");
  const auto modified = vault_test::modification_times(reference);
  ASSERT_EQ(modified.size(), 1u);
  ASSERT_GT(*modified.begin(), seconds_now() + 3600) << "the keyring's clock is not ahead";
  std::ofstream(clock) << "+0\n";

  expect_each_write_read_back(reference, {"new 1", "new 2", "new 3"});
  EXPECT_EQ(count_items(reference), 1);
}

// The newest copy is in the login collection, the older in an unlocked one; the keyring then
// starts again with the login collection locked, and shows nothing of the copy there but hashes.
class HiddenCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    vault_test::require_private_bus("keyring");
    login_ = collection_path("login");
    open_ = vault_test::create_open_collection("open");
    ASSERT_FALSE(open_.empty());
    set_default_alias(open_);
    ASSERT_TRUE(vault::set_secret(kService, reference_, "older", 5s));
    vault_test::lock_collection(open_);
    set_default_alias(login_);
    ASSERT_TRUE(vault::set_secret(kService, reference_, "newer", 5s));
    ASSERT_NO_FATAL_FAILURE(vault_test::unlock_collection(open_, ""));
    ASSERT_EQ(vault_test::collections_holding(reference_), (std::set{login_, open_}));
    vault_test::lock_collection(login_);
    ASSERT_NO_FATAL_FAILURE(vault_test::stop_keyring());
    ASSERT_NO_FATAL_FAILURE(vault_test::start_keyring(false));
    ASSERT_EQ(vault_test::modification_times(reference_).count(0), 1u)
        << "the keyring shows the locked copy's times";
  }

  const std::string reference_ = "zintu.var.hidden-copy";
  std::string login_;
  std::string open_;
};

// Nobody answers the unlock prompt here: the read fails at its limit rather than give the older
// value, and reads the newer one once the login collection is unlocked.
TEST_F(HiddenCopy, IsUnlockedRatherThanAnOlderCopyRead) {
  for (const std::string& alias : {open_, login_}) {
    set_default_alias(alias);
    const auto read = vault::get_secret(kService, reference_, 2s);
    ASSERT_FALSE(read) << "read " << *read << " with the alias on " << alias;
    EXPECT_EQ(read.error(), vault::kReadFailed);
  }
  ASSERT_NO_FATAL_FAILURE(vault_test::unlock_collection(login_));
  const auto read = vault::get_secret(kService, reference_, 5s);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, "newer");
}

// A write must be stamped past the hidden copy's stamp, which only unlocking shows.
TEST_F(HiddenCopy, IsUnlockedBeforeAWriteElsewhere) {
  set_default_alias(open_);
  const auto refused = vault::set_secret(kService, reference_, "newest", 2s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), vault::kWriteFailed);
  ASSERT_NO_FATAL_FAILURE(vault_test::unlock_collection(login_));
  expect_each_write_read_back(reference_, {"newest"});
  EXPECT_EQ(vault_test::collections_holding(reference_), std::set{open_});
}

}  // namespace
