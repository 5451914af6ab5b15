// Stored flow reports: the `flow_runs` table of the history database. At most kFlowReportLimit
// reports are kept over all flows together; a report saved again under its id replaces its row.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "json/value.h"
#include "support/result.h"

namespace history {

inline constexpr int kFlowReportLimit = 50;

// Checks the report (flow_summary_check.h), stamps it with the current time and stores it as
// compact JSON under its id and flowId, trimming the table to the newest kFlowReportLimit rows, in
// one transaction: a failure leaves the table as it was. The failure is the check's fixed text,
// the clock's text, or history::open's or SQLite's message.
tolvane::Result<void> save_flow_summary(const std::filesystem::path& path,
                                        const json::Value& report);

// The same save stamped with `created_at` (milliseconds since 1970) instead of the clock.
tolvane::Result<void> save_flow_summary_at(const std::filesystem::path& path,
                                           std::int64_t created_at, const json::Value& report);

// The stored reports of one flow, the one saved last first (same millisecond: higher id first),
// at most kFlowReportLimit. The first failure, of the query or of reading a stored payload as
// JSON, is the result.
tolvane::Result<json::Array> list_flow_summaries(const std::filesystem::path& path,
                                                 std::string_view flow_id);

}  // namespace history
