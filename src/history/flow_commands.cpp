/*
 * Adapts the flow report store to the reply form of the command dispatcher: a successful save
 * becomes JSON null, listed reports become one JSON array, and a failure's text is passed on
 * unchanged.
 */
#include "history/commands.h"
#include "history/flow_reports.h"

namespace history {

tolvane::Result<json::Value> save_flow_report(const std::filesystem::path& db_path,
                                              const json::Value& report) {
  if (auto saved = save_flow_summary(db_path, report); !saved) return tolvane::Error{saved.error()};
  return json::Value();
}

tolvane::Result<json::Value> list_flow_reports(const std::filesystem::path& db_path,
                                               const std::string& flow_id) {
  auto reports = list_flow_summaries(db_path, flow_id);
  if (!reports) return tolvane::Error{reports.error()};
  return json::Value(std::move(*reports));
}

}  // namespace history
