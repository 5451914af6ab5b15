/*
 * Reads the system clock as whole milliseconds, refusing a negative reading before the cast could
 * round it to zero.
 */
#include "history/clock.h"

#include <chrono>

namespace history {

tolvane::Result<std::int64_t> now_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return tolvane::fail("system clock is set before 1970-01-01");
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

}  // namespace history
