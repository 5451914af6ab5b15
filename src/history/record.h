// Recording finished exchanges: the only path that adds rows to `exchanges`. Each recording also
// trims the table to the newest kHistoryLimit rows over all collections.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/records.h"
#include "history/context.h"
#include "support/result.h"

namespace history {

inline constexpr int kHistoryLimit = 500;

// Records one exchange in the database at `path`: the send `id`, where it came from, the request
// as sent, the response when the exchange produced one, and the error text when it failed. A send
// without a context is not recorded (nothing is opened). The entry is stamped with the current
// time, stored with every secret hidden (entry.h), and the table is trimmed, in one transaction:
// on any failure nothing of this recording remains and no older row is removed. The failure is one
// message text (the clock's, history::open's, or SQLite's, e.g. its uniqueness message for an id
// already stored or its busy message when another writer holds the lock beyond the timeout).
tolvane::Result<void> record(const std::filesystem::path& path, std::string_view id,
                             const std::optional<Context>& context,
                             const engine::RequestInput& input,
                             const engine::ResponseOutput* response,
                             const std::optional<std::string>& error);

// The same recording stamped with `created_at` (milliseconds since 1970) instead of the clock.
tolvane::Result<void> record_at(const std::filesystem::path& path, std::int64_t created_at,
                                std::string_view id, const std::optional<Context>& context,
                                const engine::RequestInput& input,
                                const engine::ResponseOutput* response,
                                const std::optional<std::string>& error);

}  // namespace history
