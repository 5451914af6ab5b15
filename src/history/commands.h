// The six native commands of the history module, ready for the command dispatcher: each takes
// the history database path (history::db_path) and the command's arguments, and answers with the
// reply value (null for none) or one message text to reject the call with. Each opens its own
// connection with history::open; a failure there is the command's rejection text, unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "json/value.h"
#include "support/result.h"

namespace history {

// Rejection texts for the dispatcher: a save_flow_report or list_flow_reports task that itself
// fails (cannot be joined) is answered with these.
inline constexpr const char* kFlowReportSaveFailed = "Akış raporu kaydedilemedi.";
inline constexpr const char* kFlowReportsListFailed = "Akış geçmişi açılamadı.";

// read_history's rejection when no entry has the id or its query fails.
inline constexpr const char* kEntryNotFound = "Geçmiş kaydı bulunamadı.";

// The entries per page of list_history.
inline constexpr int kHistoryPage = 30;

// list_history (main thread): a page of at most kHistoryPage entry summaries (entries without
// `input` and `response`), newest first, after skipping `offset` entries; only the collection
// `collection_id` when given ("" selects the entries of the empty collection id).
tolvane::Result<json::Value> list_history(const std::filesystem::path& db_path,
                                          std::uint32_t offset,
                                          const std::optional<std::string>& collection_id);

// read_history (main thread): the whole stored entry with that id.
tolvane::Result<json::Value> read_history(const std::filesystem::path& db_path,
                                          const std::string& id);

// clear_history (main thread): deletes every history entry, then checkpoints the write-ahead log
// and compacts the file. Stored flow reports stay. A failure of the checkpoint or the compaction
// comes after the entries are gone.
tolvane::Result<json::Value> clear_history(const std::filesystem::path& db_path);

// redact_history_binding (main thread): in every stored entry of `request_id` under
// `collection_id` whose response body is a JSON document in which `pointer` designates a value,
// that value becomes the marker and the body is written back in the pretty form. All matching
// entries are patched or none: any failure, an unreadable stored entry of the collection
// included, rolls every change back. Answers null.
tolvane::Result<json::Value> redact_history_binding(const std::filesystem::path& db_path,
                                                    const std::string& collection_id,
                                                    const std::string& request_id,
                                                    const std::string& pointer);

// save_flow_report (blocking pool): checks and stores a flow report (history::save_flow_summary).
// Answers null.
tolvane::Result<json::Value> save_flow_report(const std::filesystem::path& db_path,
                                              const json::Value& report);

// list_flow_reports (blocking pool): the stored reports of the flow, newest first, at most 50.
tolvane::Result<json::Value> list_flow_reports(const std::filesystem::path& db_path,
                                               const std::string& flow_id);

}  // namespace history
