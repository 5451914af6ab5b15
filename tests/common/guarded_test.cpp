/*
 * Shows when an exception breaks a guarded value: one that leaves the holder's scope makes later
 * locks come back empty, while one caught inside that scope does no harm.
 */
#include "support/guarded.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

TEST(Guarded, AHolderThatFailsBreaksTheLockForGood) {
  tolvane::Guarded<std::map<std::string, int>> guarded;
  {
    auto locked = guarded.lock();
    ASSERT_TRUE(locked.has_value());
    (**locked)["a"] = 1;
  }
  try {
    auto locked = guarded.lock();
    (**locked)["b"] = 2;
    // Leaves the holder's scope after "b" is written, so the map may be half changed.
    throw std::runtime_error("failed half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(guarded.lock().has_value());
  EXPECT_FALSE(guarded.lock().has_value());  // never repaired
}

TEST(Guarded, ExceptionsCaughtInsideTheSectionLeaveItUsable) {
  tolvane::Guarded<int> guarded(0);
  {
    auto locked = guarded.lock();
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
    }
    **locked = 5;
  }
  auto again = guarded.lock();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(**again, 5);
}

}  // namespace
