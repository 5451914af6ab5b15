#include "app/history_commands.h"

#include <exception>

#include "app/body_helpers.h"
#include "history/commands.h"
#include "history/database.h"

namespace app {
namespace {

using Work = std::function<tolvane::Result<json::Value>(const std::filesystem::path& db)>;

// Runs `work` on the history database of the data directory.
void with_history(Invocation& call, const Work& work) {
  with_data_directory(call, [&work](const std::filesystem::path& directory) {
    return work(history::db_path(directory));
  });
}

// The flow-report commands run as tasks; a task that fails by itself answers `failed`.
void as_task(Invocation& call, const char* failed, const Work& work) {
  try {
    with_history(call, work);
  } catch (const std::exception&) {
    call.reply.reject(failed);
  }
}

}  // namespace

std::map<std::string, Body, std::less<>> history_bodies() {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["list_history"] = [](Invocation& call) {
    const std::uint32_t offset = call.args.u32("offset");
    const auto collection_id = call.args.optional_text("collectionId");
    with_history(call,
                 [&](const auto& db) { return history::list_history(db, offset, collection_id); });
  };
  bodies["read_history"] = [](Invocation& call) {
    const std::string& id = call.args.text("id");
    with_history(call, [&](const auto& db) { return history::read_history(db, id); });
  };
  bodies["clear_history"] = [](Invocation& call) {
    with_history(call, [](const auto& db) { return history::clear_history(db); });
  };
  bodies["redact_history_binding"] = [](Invocation& call) {
    const std::string& collection_id = call.args.text("collectionId");
    const std::string& request_id = call.args.text("requestId");
    const std::string& pointer = call.args.text("pointer");
    with_history(call, [&](const auto& db) {
      return history::redact_history_binding(db, collection_id, request_id, pointer);
    });
  };
  bodies["save_flow_report"] = [](Invocation& call) {
    const json::Value& report = *call.args.find("report");
    as_task(call, history::kFlowReportSaveFailed,
            [&](const auto& db) { return history::save_flow_report(db, report); });
  };
  bodies["list_flow_reports"] = [](Invocation& call) {
    const std::string& flow_id = call.args.text("flowId");
    as_task(call, history::kFlowReportsListFailed,
            [&](const auto& db) { return history::list_flow_reports(db, flow_id); });
  };
  return bodies;
}

}  // namespace app
