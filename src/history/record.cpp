/*
 * Turns one finished exchange into a row and stores it. The clock variant only supplies the time
 * and hands over to the variant with a given time, which builds the entry, writes it as compact
 * JSON and passes the row to the storing step. That step opens the database, inserts and prunes
 * under one transaction, so the entry is complete before the database is touched.
 */
#include "history/record.h"

#include "history/clock.h"
#include "history/database.h"
#include "history/entry.h"
#include "json/writer.h"

namespace history {
namespace {

constexpr const char* kInsert =
    "INSERT INTO exchanges(id,created_at,collection_id,payload) VALUES(?1,?2,?3,?4)";
// The order matches the history list, newest first with ties broken by id. With 500 rows stored,
// an insert makes 501 and the last in this order goes; a new row stamped older than all the others
// is itself the one removed.
constexpr const char* kPrune =
    "DELETE FROM exchanges WHERE id NOT IN (SELECT id FROM exchanges ORDER BY created_at DESC,id "
    "DESC LIMIT 500)";
static_assert(kHistoryLimit == 500, "kPrune keeps kHistoryLimit rows");

// One row of `exchanges`.
struct Row {
  // The id and collection id are borrowed from the caller and must outlive the row; the payload is
  // owned.
  std::string_view id;
  std::int64_t created_at = 0;
  std::string_view collection_id;
  std::string payload;
};

tolvane::Result<void> insert(sql::Connection& db, const Row& row) {
  auto statement = sql::Statement::prepare(db, kInsert);
  if (!statement) return tolvane::Error{statement.error()};
  // All four binds run while the list is built; the loop then returns the first failure before the
  // statement is run.
  for (auto bound :
       {statement->bind(1, row.id), statement->bind(2, row.created_at),
        statement->bind(3, row.collection_id), statement->bind(4, std::string_view(row.payload))}) {
    if (!bound) return bound;
  }
  return statement->run();
}

tolvane::Result<void> store(const std::filesystem::path& path, const Row& row) {
  auto db = open(path);
  if (!db) return tolvane::Error{db.error()};
  auto transaction = sql::Transaction::begin(*db);
  if (!transaction) return tolvane::Error{transaction.error()};
  // The insert comes before the prune so that the new row counts towards the limit, and an early
  // return on failure never reaches the commit.
  if (auto inserted = insert(*db, row); !inserted) return inserted;
  if (auto pruned = db->execute(kPrune); !pruned) return pruned;
  return transaction->commit();
}

}  // namespace

tolvane::Result<void> record_at(const std::filesystem::path& path, std::int64_t created_at,
                                std::string_view id, const std::optional<Context>& context,
                                const engine::RequestInput& input,
                                const engine::ResponseOutput* response,
                                const std::optional<std::string>& error) {
  if (!context) return {};
  const json::Value entry = build_entry(id, created_at, *context, input, response, error);
  return store(path, Row{id, created_at, context->collection_id, json::write_compact(entry)});
}

tolvane::Result<void> record(const std::filesystem::path& path, std::string_view id,
                             const std::optional<Context>& context,
                             const engine::RequestInput& input,
                             const engine::ResponseOutput* response,
                             const std::optional<std::string>& error) {
  // Tested here as well as in record_at, so that a send without a context cannot fail on the
  // clock.
  if (!context) return {};
  auto created_at = now_ms();
  if (!created_at) return tolvane::Error{created_at.error()};
  return record_at(path, *created_at, id, context, input, response, error);
}

}  // namespace history
