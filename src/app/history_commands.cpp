/*
 * Binds each history command to its function in the history module, passing the database path
 * derived from the data directory. Listing, reading, clearing and redacting finish before their
 * body returns, so they may capture arguments by reference. The two flow-report commands go
 * through the pool and capture copies instead. In both routes a data directory that could not be
 * resolved rejects the call with its own error.
 */
#include "app/history_commands.h"

#include "app/body_helpers.h"
#include "history/commands.h"
#include "history/database.h"

namespace app {
namespace {

using Work = std::function<tolvane::Result<json::Value>(const std::filesystem::path& db)>;

// Runs `work` on the history database of the data directory.
void with_history(Invocation& call, const Work& work) {
  // Capturing `work` by reference holds because with_data_directory calls it before returning.
  with_data_directory(call, [&work](const std::filesystem::path& directory) {
    return work(history::db_path(directory));
  });
}

// The flow-report commands run as tasks and hand their work to the pool of history work, with the
// data directory the call came with; work that fails by itself answers `failed`.
void on_history_pool(Invocation& call, asio::thread_pool& pool, const char* failed, Work work) {
  // The directory result is copied into the closure, since the one in the call ends with the body.
  // Its error is checked on the pool thread and returned like any other failure, so the caller
  // gets that text and not `failed`, which is kept for exceptions.
  on_blocking_pool(
      call, pool, failed,
      [directory = call.data_dir, work = std::move(work)]() -> tolvane::Result<json::Value> {
        if (!directory) return tolvane::fail(directory.error());
        return work(history::db_path(*directory));
      });
}

}  // namespace

std::map<std::string, Body, std::less<>> history_bodies(asio::thread_pool& blocking) {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["list_history"] = [](Invocation& call) {
    const std::uint32_t offset = call.args.u32("offset");
    // Empty when the key was missing or null, which extraction treats alike.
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
  bodies["save_flow_report"] = [&blocking](Invocation& call) {
    // The lookup can be dereferenced because `report` is a required argument, and a call without
    // it never reaches this body. A null report does reach it, as a JSON null.
    on_history_pool(call, blocking, history::kFlowReportSaveFailed,
                    [report = *call.args.find("report")](const auto& db) {
                      return history::save_flow_report(db, report);
                    });
  };
  bodies["list_flow_reports"] = [&blocking](Invocation& call) {
    on_history_pool(call, blocking, history::kFlowReportsListFailed,
                    [flow_id = call.args.text("flowId")](const auto& db) {
                      return history::list_flow_reports(db, flow_id);
                    });
  };
  return bodies;
}

}  // namespace app
