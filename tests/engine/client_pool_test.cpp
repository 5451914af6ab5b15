/*
 * Exercises the pool that shares clients by redirect flag, connect time-out and cookie jar: equal
 * keys give one client, the size stays capped, and a purge goes by the jar's address.
 */
#include "engine/client_pool.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientPool, SharesOneClientPerKeyAndHoldsAtMost32) {
  engine::ClientPool pool;
  auto a = pool.pooled_client(false, 15, nullptr);
  auto b = pool.pooled_client(false, 15, nullptr);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->get(), b->get());
  auto follow = pool.pooled_client(true, 15, nullptr);
  ASSERT_TRUE(follow.ok());
  EXPECT_NE(follow->get(), a->get());
  EXPECT_TRUE((*follow)->follow_redirects);

  // Forty time-outs plus the redirecting client make 41 distinct keys, more than the cap, so some
  // entries must be evicted.
  for (std::uint64_t seconds = 1; seconds <= 40; ++seconds) {
    ASSERT_TRUE(pool.pooled_client(false, seconds, nullptr).ok());
    EXPECT_LE(pool.size(), engine::kMaxPooledClients);
  }
  EXPECT_EQ(pool.size(), engine::kMaxPooledClients);
  // A handle taken before its entry was evicted still works.
  EXPECT_EQ((*a)->connect_timeout, std::chrono::seconds(15));
}

TEST(ClientPool, PurgeRemovesOnlyTheJarsClients) {
  engine::ClientPool pool;
  auto jar = std::make_shared<engine::CookieJar>();
  auto other = std::make_shared<engine::CookieJar>();
  ASSERT_TRUE(pool.pooled_client(false, 15, jar).ok());
  ASSERT_TRUE(pool.pooled_client(true, 10, jar).ok());
  ASSERT_TRUE(pool.pooled_client(false, 15, other).ok());
  ASSERT_TRUE(pool.pooled_client(false, 15, nullptr).ok());
  EXPECT_EQ(pool.size(), 4u);
  pool.purge(jar.get());
  EXPECT_EQ(pool.size(), 2u);
  // A purge does not ban the jar: asking again gives a client bound to it.
  auto again = pool.pooled_client(false, 15, jar);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ((*again)->jar, jar);
}

}  // namespace
