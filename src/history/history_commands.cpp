/*
 * Lists, reads and clears the stored exchanges. Each command opens the database for itself and
 * shares no state with the others. A list page and a single entry both come from the stored JSON
 * payload: the list parses it after SQL has cut it down, the read parses it whole.
 */
#include "history/commands.h"
#include "history/database.h"
#include "json/reader.h"

namespace history {
namespace {

// The id breaks ties between equal times, so offsets 0, 30 and 60 give pages that do not overlap
// while the table is unchanged. A null ?1 lists every collection.
constexpr const char* kListPage =
    "SELECT json_remove(payload, '$.input', '$.response') FROM exchanges WHERE (?1 IS NULL OR "
    "collection_id=?1) ORDER BY created_at DESC,id DESC LIMIT 30 OFFSET ?2";
constexpr const char* kReadEntry = "SELECT payload FROM exchanges WHERE id=?1";
// The order matters: the checkpoint moves the deletion from the write-ahead log into the database
// file and truncates the log, then VACUUM rebuilds the file without the freed pages. VACUUM cannot
// run inside a transaction, so do not wrap these statements in one.
constexpr const char* kClear = "DELETE FROM exchanges; PRAGMA wal_checkpoint(TRUNCATE); VACUUM;";
static_assert(kHistoryPage == 30, "kListPage reads kHistoryPage rows");

// The first row's text of a prepared, bound statement, or nothing when there is no row or the
// statement fails.
std::optional<std::string> first_text(sql::Statement& statement) {
  auto row = statement.step();
  if (!row || !*row) return std::nullopt;
  return statement.text(0);
}

}  // namespace

tolvane::Result<json::Value> list_history(const std::filesystem::path& db_path,
                                          std::uint32_t offset,
                                          const std::optional<std::string>& collection_id) {
  auto db = open(db_path);
  if (!db) return tolvane::Error{db.error()};
  auto statement = sql::Statement::prepare(*db, kListPage);
  if (!statement) return tolvane::Error{statement.error()};
  for (auto bound :
       {statement->bind(1, collection_id), statement->bind(2, static_cast<std::int64_t>(offset))}) {
    if (!bound) return tolvane::Error{bound.error()};
  }
  json::Array summaries;
  for (;;) {
    auto row = statement->step();
    if (!row) return tolvane::Error{row.error()};
    if (!*row) return json::Value(std::move(summaries));
    // One payload that does not parse fails the whole page instead of being left out.
    auto summary = json::parse(statement->text(0));
    if (!summary) return tolvane::Error{summary.error()};
    summaries.push_back(std::move(*summary));
  }
}

tolvane::Result<json::Value> read_history(const std::filesystem::path& db_path,
                                          const std::string& id) {
  auto db = open(db_path);
  if (!db) return tolvane::Error{db.error()};
  auto statement = sql::Statement::prepare(*db, kReadEntry);
  // A failed prepare or bind gives the same text as a missing row; opening the database and
  // parsing the payload report their own errors.
  if (!statement || !statement->bind(1, std::string_view(id))) return tolvane::fail(kEntryNotFound);
  auto payload = first_text(*statement);
  if (!payload) return tolvane::fail(kEntryNotFound);
  return json::parse(*payload);
}

tolvane::Result<json::Value> clear_history(const std::filesystem::path& db_path) {
  auto db = open(db_path);
  if (!db) return tolvane::Error{db.error()};
  if (auto cleared = db->execute(kClear); !cleared) return tolvane::Error{cleared.error()};
  return json::Value();
}

}  // namespace history
