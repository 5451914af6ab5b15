// The credential store against a private, unlocked gnome-keyring.
#include "vault/vault.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "private_store.h"

namespace {

using vault_test::count_items;
using vault_test::kService;

// The fixture removes no items after a test, so the tests keep to references of their own; a count
// or a read is then not disturbed by what another test wrote.
class VaultStore : public ::testing::Test {
 protected:
  void SetUp() override { vault_test::require_private_bus("keyring"); }

  // Writes a value and reads it back under the same reference. A failed ASSERT returns from this
  // helper only, so a caller's loop still goes on to its next value.
  static void expect_round_trip(const std::string& reference, const std::string& value) {
    const auto written = vault::set_secret(kService, reference, value);
    ASSERT_TRUE(written) << reference << ": " << written.error();
    const auto read = vault::get_secret(kService, reference);
    ASSERT_TRUE(read) << reference << ": " << read.error();
    EXPECT_EQ(*read, value) << reference;
  }
};

TEST_F(VaultStore, ValuesComeBackByteForByte) {
  // The empty string counts as a stored value, not as a missing item. The last entry is built with
  // its length, 3 + 1 + 6 = 10 bytes, because a plain C string would end at the NUL.
  const std::string values[] = {"",
                                "s3cr3t",
                                "Gizli değer ğüşİı",
                                R"({"token":"t","x":"\"q"})",
                                "line\nbreak\ttab",
                                std::string("nul\0inside", 10)};
  int n = 0;
  for (const std::string& value : values) {
    // Each value gets a reference of its own, round-0 to round-5, so a write that did nothing
    // cannot pass on the value before it.
    expect_round_trip("zintu.var.round-" + std::to_string(n++), value);
  }
}

TEST_F(VaultStore, WritingAgainReplacesTheOneItem) {
  const std::string reference = "zintu.auth.replace";
  ASSERT_TRUE(vault::set_secret(kService, reference, "first"));
  ASSERT_TRUE(vault::set_secret(kService, reference, "second, longer than the first"));
  EXPECT_EQ(*vault::get_secret(kService, reference), "second, longer than the first");
  // Reading alone would not show a leftover first item, so the items are counted too.
  EXPECT_EQ(count_items(reference), 1);
}

TEST_F(VaultStore, ReferenceRuleBoundaries) {
  const std::string prefix = "zintu.";
  const std::string valid[] = {
      "zintu.",                                          // 6 bytes, the prefix alone
      prefix + std::string(154, 'a'),                    // 160 bytes
      "zintu.var.0b6f3c9e-7f0a-4c1e-9a55-3d2f1e6b8c47",  // the interface's forms
      "zintu.auth.0b6f3c9e-7f0a-4c1e-9a55-3d2f1e6b8c47",
      "zintu.AZaz09-.",
  };
  // The value contains the reference, so an item stored under the wrong one would show up as a
  // mismatch.
  for (const std::string& reference : valid) expect_round_trip(reference, "v:" + reference);

  const std::string invalid[] = {
      "zintu",                         // 5 bytes
      prefix + std::string(155, 'a'),  // 161 bytes
      "zintu.var.a_b",                 // "_"
      "zintu.varı",                    // a non-ASCII letter
      "zintu.caf\xc3\xa9",             // another one
      "",
      "Zintu.a",
      "xzintu.a",
      " zintu.a",
      "zintu.a b",
      "zintu.a/b",
      "zintu.a:b",
      std::string("zintu.a\0b", 9),  // would read as "zintu.a" in a C string
  };
  // The read, the write and `entry` must each refuse a bad reference, so that none of them can be
  // used to get round the rule.
  for (const std::string& reference : invalid) {
    const auto written = vault::set_secret(kService, reference, "v");
    ASSERT_FALSE(written) << reference;
    EXPECT_EQ(written.error(), vault::kInvalidReference) << reference;
    const auto read = vault::get_secret(kService, reference);
    ASSERT_FALSE(read) << reference;
    EXPECT_EQ(read.error(), vault::kInvalidReference) << reference;
    EXPECT_FALSE(vault::entry(kService, reference)) << reference;
  }
  // A reference cut at its NUL would have been stored as "zintu.a", and this count would find it.
  EXPECT_EQ(count_items("zintu.a"), 0);
  EXPECT_EQ(count_items("zintu"), 0);
}

TEST_F(VaultStore, SizeIsCheckedInBytesBeforeTheReference) {
  const std::string ascii_limit(vault::kMaxValueBytes, 'a');
  std::string two_byte_limit;
  // In UTF-8 this letter takes two bytes, so 8000 of them make 16,000 bytes. A limit counted in
  // characters would see only half of that.
  for (int i = 0; i < 8000; ++i) two_byte_limit += "ğ";
  ASSERT_EQ(two_byte_limit.size(), vault::kMaxValueBytes);
  expect_round_trip("zintu.size.ascii", ascii_limit);
  expect_round_trip("zintu.size.two-byte", two_byte_limit);

  struct Case {
    std::string reference;
    std::string value;
  };
  // The values are 16,001 bytes, or 16,002 where the two-byte letter is added. The first two cases
  // also have a bad reference, and so show which check comes first.
  const Case too_large[] = {
      {"zintu.var.a_b", ascii_limit + "a"},  // the size message, not the reference message
      {"zintu", ascii_limit + "a"},
      {"zintu.size.over", ascii_limit + "a"},
      {"zintu.size.over", two_byte_limit + "ğ"},
  };
  for (const Case& c : too_large) {
    const auto written = vault::set_secret(kService, c.reference, c.value);
    ASSERT_FALSE(written) << c.reference;
    EXPECT_EQ(written.error(), vault::kValueTooLarge) << c.reference;
  }
  // This reference is valid, so the size alone refused the write, and nothing was stored.
  EXPECT_EQ(count_items("zintu.size.over"), 0);
}

TEST_F(VaultStore, MissingOrUnreadableItemsGiveTheReadMessage) {
  const auto never = vault::get_secret(kService, "zintu.var.never-written-here");
  ASSERT_FALSE(never);
  EXPECT_EQ(never.error(), vault::kReadFailed);

  // An item is addressed by the service as well as the reference.
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.other-service", "mine"));
  // The same reference was written just above under `kService`, so only the different service name
  // can make this read fail.
  const auto elsewhere = vault::get_secret("app.tolvane.other", "zintu.var.other-service");
  ASSERT_FALSE(elsewhere);
  EXPECT_EQ(elsewhere.error(), vault::kReadFailed);

  // Items written by another program: text is read, other bytes are refused.
  struct Case {
    std::string reference;
    std::string bytes;
    bool text;
  };
  // The refused bytes are not valid UTF-8: 0xff occurs in no sequence, ed a0 80 would encode the
  // surrogate U+D800, and c4 starts a two-byte sequence whose second byte is absent.
  const Case cases[] = {
      {"zintu.raw.text", "düz metin", true},
      {"zintu.raw.invalid-byte", "ab\xff", false},
      {"zintu.raw.surrogate", "\xed\xa0\x80", false},
      {"zintu.raw.cut-off", "a\xc4", false},
  };
  for (const Case& c : cases) {
    // Stores the bytes without going through `set_secret`, so the check under test is the one made
    // on reading.
    vault_test::write_raw(c.reference, c.bytes);
    const auto read = vault::get_secret(kService, c.reference);
    if (c.text) {
      ASSERT_TRUE(read) << c.reference << ": " << read.error();
      EXPECT_EQ(*read, c.bytes);
    } else {
      ASSERT_FALSE(read) << c.reference;
      EXPECT_EQ(read.error(), vault::kReadFailed) << c.reference;
    }
  }
}

TEST_F(VaultStore, ConcurrentCallsEachGetTheirAnswer) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  // One slot per thread, all made before the threads start: no two threads write the same element
  // and the vector never reallocates. The slots are checked after the joins.
  std::vector<std::string> failures(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t, &failures] {
      const std::string own = "zintu.thread." + std::to_string(t);
      for (int round = 0; round < 5; ++round) {
        const std::string value = own + "/" + std::to_string(round);
        auto written = vault::set_secret(kService, own, value);
        // Only the success of this write is checked. Its value is not read back, since another
        // thread may have replaced it by then.
        auto shared = vault::set_secret(kService, "zintu.thread.shared", value);
        auto read = vault::get_secret(kService, own);
        if (!written || !shared || !read || *read != value) {
          failures[t] = own + " round " + std::to_string(round);
          return;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  // Writers racing on one reference still leave one item.
  EXPECT_EQ(count_items("zintu.thread.shared"), 1);
}

// Each write replaces the reference's item, removing the one before; reads made meanwhile still
// find one of the values.
TEST_F(VaultStore, ReadsWhileTheReferenceIsRewrittenGetAValue) {
  const std::string reference = "zintu.var.rewritten";
  // Written before the readers start, so a failed read cannot be put down to an item that was not
  // there yet.
  ASSERT_TRUE(vault::set_secret(kService, reference, "value 0"));
  constexpr int kReaders = 4;
  std::atomic<bool> writing = true;
  std::vector<std::thread> readers;
  std::vector<std::vector<std::string>> failures(kReaders);
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      while (writing) {
        const auto read = vault::get_secret(kService, reference);
        // A failed read and a text that was never written both count; the slot keeps the error or
        // the odd text for the report.
        if (!read || !read->starts_with("value "))
          failures[r].push_back(read ? *read : read.error());
      }
    });
  }
  int written = 0;
  // Stops at the first failed write, so `written` counts the successes. At 29 the loop writes
  // "value 30" and ends with 30.
  while (written < 30 &&
         vault::set_secret(kService, reference, "value " + std::to_string(written + 1))) {
    ++written;
  }
  // Cleared even after a failed write, since the readers loop until they see it and the joins
  // would otherwise never return. The count is checked only after the joins: leaving the test with
  // threads still joinable would terminate the process.
  writing = false;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(written, 30);
  for (const auto& failed : failures) EXPECT_EQ(failed, std::vector<std::string>{});
  EXPECT_EQ(*vault::get_secret(kService, reference), "value 30");
  EXPECT_EQ(count_items(reference), 1);
}

// Every call goes through one session with the store: a session per call would pile up on the
// daemon (and in this process) for as long as the process lives.
TEST_F(VaultStore, ManyCallsShareOneSession) {
  // Held as the application holds its session bus connection: sessions on it last as long.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  // One write and one read come before the count, so that a session opened on first use is already
  // part of `before`.
  ASSERT_TRUE(vault::set_secret(kService, "zintu.var.session", "kept"));
  ASSERT_TRUE(vault::get_secret(kService, "zintu.var.session"));
  const int before = vault_test::count_sessions();

  // Each thread makes 50 reads and, in rounds 0, 10, 20, 30 and 40, a write: 220 calls in all.
  // With a session per call the count would rise far above `before`.
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      const std::string own = "zintu.session." + std::to_string(t);
      for (int round = 0; round < kRounds; ++round) {
        auto read = vault::get_secret(kService, "zintu.var.session");
        if (!read || *read != "kept") ++failures[t];
        if (round % 10 == 0 && !vault::set_secret(kService, own, "v")) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const int failed : failures) EXPECT_EQ(failed, 0);
  EXPECT_EQ(vault_test::count_sessions(), before);
  // Released only after the second count, so the connection is held across both.
  g_object_unref(bus);
}

}  // namespace
