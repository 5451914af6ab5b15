// The time stamps of stored rows.
#pragma once

#include <cstdint>

#include "support/result.h"

namespace history {

// Whole milliseconds since 1970-01-01T00:00:00 UTC from the system clock (seconds × 1000 plus
// nanoseconds ÷ 1,000,000); fails when the clock stands before 1970.
tolvane::Result<std::int64_t> now_ms();

}  // namespace history
