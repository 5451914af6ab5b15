/*
 * Hides one value in the response bodies already stored for a request. The rows of the collection
 * are read into memory, each payload is parsed and matched by its request id, its body is patched
 * through the JSON body reader and writer, and changed payloads are written back in one
 * transaction. The helpers tell two outcomes apart: an error stops the command, while an empty
 * optional only skips the row.
 */
#include <utility>
#include <vector>

#include "history/commands.h"
#include "history/database.h"
#include "history/json_body.h"
#include "history/redaction.h"
#include "json/pointer.h"
#include "json/reader.h"
#include "json/writer.h"

namespace history {
namespace {

// The request id is not a condition here because it is looked up inside the payload, so every row
// of the collection is fetched and parsed.
constexpr const char* kCollectionRows = "SELECT id,payload FROM exchanges WHERE collection_id=?1";
constexpr const char* kUpdate = "UPDATE exchanges SET payload=?1 WHERE id=?2";

struct StoredRow {
  std::string id;
  std::string payload;
};

// Steps the query to its end and copies the rows out, so this select is finished before the
// updates change the same table.
tolvane::Result<std::vector<StoredRow>> collection_rows(sql::Connection& db,
                                                        const std::string& collection_id) {
  auto statement = sql::Statement::prepare(db, kCollectionRows);
  if (!statement) return tolvane::Error{statement.error()};
  if (auto bound = statement->bind(1, std::string_view(collection_id)); !bound) {
    return tolvane::Error{bound.error()};
  }
  std::vector<StoredRow> rows;
  for (;;) {
    auto row = statement->step();
    if (!row) return tolvane::Error{row.error()};
    if (!*row) return rows;
    rows.push_back({statement->text(0), statement->text(1)});
  }
}

// The response body of a parsed entry with the pointed value replaced by the marker, in the
// pretty form and with the wrapping it was stored with, or nothing when the entry has no JSON
// body or the pointer designates nothing in it.
std::optional<std::string> patched_body(const json::Value& entry, const std::string& pointer) {
  // Presence and type are checked at each level before use: an entry may have no response object,
  // or a response whose body is not a string.
  const json::Value* response = entry.as_object().find("response");
  if (response == nullptr || !response->is_object()) return std::nullopt;
  const json::Value* body = response->as_object().find("body");
  if (body == nullptr || !body->is_string()) return std::nullopt;
  auto json_body = read_json_body(body->as_string());
  // The value is replaced whole, whatever its type. With pointer "/a/t", a body of "for(;;);"
  // followed by {"a":{"t":5}} keeps its guard, and the 5 becomes the marker string.
  if (!json_body || !json::replace_pointer(json_body->document, pointer, json::Value(kMarker))) {
    return std::nullopt;
  }
  return write_json_body(*json_body);
}

// The entry's new compact payload, or nothing when the entry is not one to patch.
tolvane::Result<std::optional<std::string>> patched_payload(const std::string& payload,
                                                            const std::string& request_id,
                                                            const std::string& pointer) {
  // A payload that does not parse is an error even when it belongs to another request, since its
  // request id cannot be read. One that parses to something other than an object is skipped.
  auto entry = json::parse(payload);
  if (!entry) return tolvane::Error{entry.error()};
  if (!entry->is_object()) return std::optional<std::string>();
  const json::Value* stored_request = entry->as_object().find("requestId");
  if (stored_request == nullptr || !stored_request->is_string() ||
      stored_request->as_string() != request_id) {
    return std::optional<std::string>();
  }
  auto body = patched_body(*entry, pointer);
  if (!body) return std::optional<std::string>();
  // The lookup needs no check of its own, because patched_body returned a text only after finding
  // a response object in this same entry. Only the body member is set; the rest of the entry is
  // written back as parsed.
  entry->as_object().find("response")->as_object().set("body", std::move(*body));
  return std::optional<std::string>(json::write_compact(*entry));
}

tolvane::Result<void> update(sql::Connection& db, const std::string& id,
                             const std::string& payload) {
  auto statement = sql::Statement::prepare(db, kUpdate);
  if (!statement) return tolvane::Error{statement.error()};
  for (auto bound :
       {statement->bind(1, std::string_view(payload)), statement->bind(2, std::string_view(id))}) {
    if (!bound) return bound;
  }
  return statement->run();
}

}  // namespace

tolvane::Result<json::Value> redact_history_binding(const std::filesystem::path& db_path,
                                                    const std::string& collection_id,
                                                    const std::string& request_id,
                                                    const std::string& pointer) {
  auto db = open(db_path);
  if (!db) return tolvane::Error{db.error()};
  auto rows = collection_rows(*db, collection_id);
  if (!rows) return tolvane::Error{rows.error()};
  auto transaction = sql::Transaction::begin(*db);
  if (!transaction) return tolvane::Error{transaction.error()};
  // Any failure returns before the commit, so the rows are changed together or not at all. When no
  // row matches, the transaction commits without changes and the command still succeeds.
  for (const auto& row : *rows) {
    auto payload = patched_payload(row.payload, request_id, pointer);
    if (!payload) return tolvane::Error{payload.error()};
    if (!*payload) continue;
    if (auto updated = update(*db, row.id, **payload); !updated) {
      return tolvane::Error{updated.error()};
    }
  }
  if (auto committed = transaction->commit(); !committed) return tolvane::Error{committed.error()};
  return json::Value();
}

}  // namespace history
