/*
 * Checks how one exchange is recorded: request, response, error and context go through the
 * redaction rules, become one JSON payload and land as a row in a SQLite file. The tests that
 * store something write with record or record_at into a database in their own TempDir, then
 * compare through read_history or plain SQL. The body and flag tests call safe_response and
 * safe_input directly, without a database. The rest covers the 500-row limit, a locked database,
 * file permissions, failed opens and the two JSON forms of a context. An id can be stored once; a
 * second recording under it fails.
 */
#include "history/record.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "history/commands.h"
#include "history/entry.h"
#include "history_fixture.h"
#include "json/writer.h"

namespace {

using history_test::context;
using history_test::get;
using history_test::ok_response;
using history_test::parse;
using history_test::query_number;
using history_test::TempDir;

const history::Redaction kNoSecrets{history::Secrets{}};

const std::string M(history::kMarker);

// Places s3cr3t in the URL, two headers and the body, next to values that are hidden for their
// name alone: api_key, password and the token part. The pointer /data/id matches nothing in this
// request's own body; it acts on the response.
engine::RequestInput full_request() {
  engine::RequestInput input;
  input.method = "POST";
  input.url = "https://user:pw@api.example.com/v1/items?api_key=k1&q=s3cr3t";
  input.headers = {{"Authorization", "Bearer s3cr3t"}, {"X-Trace", "t-s3cr3t"}, {"Accept", "*/*"}};
  input.body = R"({"login":"ann","password":"hunter2","note":"s3cr3t"})";
  input.timeout = 45;
  // The fields are positional: key, value, type, path, file name, enabled.
  input.multipart = {{"token", "v", "text", std::nullopt, std::nullopt, true},
                     {"file", "", "file", "/tmp/a.txt", std::nullopt, true}};
  input.file_path = "/tmp/body.bin";
  input.follow_redirects = true;
  // The expected entry holds cookieMode off, so copying this mode through would fail the
  // comparison.
  input.cookie_mode = "session";
  input.redact_values = {"s3cr3t"};
  input.redact_pointers = {"/data/id"};
  return input;
}

engine::ResponseOutput full_response() {
  engine::ResponseOutput response = ok_response(R"({"data":{"id":"abc","other":"s3cr3t","n":5}})");
  response.status = 201;
  response.status_text = "Created";
  response.headers = {{"set-cookie", "sid=1"}, {"x-echo", "s3cr3t"}};
  response.url = "https://api.example.com/v1/items?api_key=k1";
  // Must not reach the store: the expected entry has no member for it, and the comparison takes in
  // the whole entry.
  response.history_warning = "earlier warning";
  // The byte length of the body as received. The stored size stays 44 although the pretty,
  // redacted body is longer.
  response.size = 44;
  return response;
}

// Every stored field through its rule, for the exchange above.
const char* kFullEntry = R"({
  "id": "send-1", "createdAt": 1700000000123, "name": "Get items", "method": "POST",
  "url": "https://api.example.com/v1/items?api_key=%E2%9F%AAgizlendi%E2%9F%AB&q=%E2%9F%AAgizlendi%E2%9F%AB",
  "status": 201, "elapsedMs": 12, "error": null,
  "collectionId": "c1", "environmentId": "env-1", "requestId": "r1",
  "input": {
    "method": "POST",
    "url": "https://api.example.com/v1/items?api_key=%E2%9F%AAgizlendi%E2%9F%AB&q=%E2%9F%AAgizlendi%E2%9F%AB",
    "headers": [["Authorization", "⟪gizlendi⟫"], ["X-Trace", "t-⟪gizlendi⟫"], ["Accept", "*/*"]],
    "body": "{\n  \"login\": \"ann\",\n  \"note\": \"⟪gizlendi⟫\",\n  \"password\": \"⟪gizlendi⟫\"\n}",
    "bodyTruncated": false, "timeout": 45,
    "multipart": [
      {"key": "token", "value": "⟪gizlendi⟫", "type": "text", "path": null, "filename": null,
       "enabled": true},
      {"key": "file", "value": "", "type": "file", "path": "/tmp/a.txt", "filename": null,
       "enabled": true}],
    "filePath": "/tmp/body.bin", "followRedirects": true, "cookieMode": "off"
  },
  "response": {
    "status": 201, "statusText": "Created",
    "headers": [["set-cookie", "⟪gizlendi⟫"], ["x-echo", "⟪gizlendi⟫"]],
    "body": "{\n  \"data\": {\n    \"id\": \"⟪gizlendi⟫\",\n    \"n\": 5,\n    \"other\": \"⟪gizlendi⟫\"\n  }\n}",
    "elapsedMs": 12, "size": 44, "truncated": false,
    "url": "https://api.example.com/v1/items?api_key=%E2%9F%AAgizlendi%E2%9F%AB",
    "redacted": true, "binary": false, "contentType": "application/json"
  }
})";

TEST(Recording, StoresEveryFieldThroughItsRuleAsCompactSortedJson) {
  TempDir dir;
  auto where = context();
  where.environment_id = "env-1";
  const auto input = full_request();
  const auto response = full_response();
  // record_at is given the time in milliseconds, which fixes createdAt; record takes it from the
  // clock.
  ASSERT_TRUE(
      history::record_at(dir.db(), 1700000000123, "send-1", where, input, &response, std::nullopt)
          .ok());

  // Parsing and writing again brings the members into sorted order, so kFullEntry can list them in
  // any order.
  const json::Value expected = parse(kFullEntry);
  auto stored = history::read_history(dir.db(), "send-1");
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(json::write_pretty(*stored), json::write_pretty(expected));

  // Reads the row with plain SQLite to check the stored bytes, which a comparison of parsed trees
  // cannot show: the payload must be the compact form.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT created_at, collection_id, payload FROM exchanges", -1, &row,
                     nullptr);
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(row, 0), 1700000000123);
  // Two char pointers need STREQ, or their addresses would be compared. For the payload, the
  // std::string on the other side makes EXPECT_EQ compare the text.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)), "c1");
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
            json::write_compact(expected));
  // The text pointers die with the statement, so the checks come first; sqlite3_close refuses to
  // close while a statement is still open.
  sqlite3_finalize(row);
  sqlite3_close(db);
}

TEST(Recording, WithoutContextNothingIsOpenedOrStored) {
  TempDir dir;
  const auto response = ok_response("{}");
  ASSERT_TRUE(history::record(dir.db(), "x", std::nullopt, get("https://h.example/"), &response,
                              std::nullopt)
                  .ok());
  // Has to come before the second recording, which creates the file.
  EXPECT_FALSE(std::filesystem::exists(dir.db()));
  ASSERT_TRUE(
      history::record(dir.db(), "x", context(), get("https://h.example/"), &response, std::nullopt)
          .ok());
  EXPECT_EQ(query_number(dir.db(), "SELECT count(*) FROM exchanges"), 1);
}

TEST(Recording, FailureWithoutResponseStoresNullsAndTheHiddenError) {
  TempDir dir;
  auto input = get("https://s3cr3t.example.com/");
  input.redact_values = {"s3cr3t"};
  const auto before = std::chrono::system_clock::now();
  ASSERT_TRUE(history::record(dir.db(), "dns", context(), input, nullptr,
                              std::string("dns error: s3cr3t.example.com not found"))
                  .ok());
  auto stored = history::read_history(dir.db(), "dns");
  ASSERT_TRUE(stored.ok()) << stored.error();
  const auto& entry = stored->as_object();
  // Without a response these members are present and null, which differs from absent: find gives a
  // null pointer for a member that is not there.
  EXPECT_TRUE(entry.find("response")->is_null());
  EXPECT_TRUE(entry.find("status")->is_null());
  EXPECT_TRUE(entry.find("elapsedMs")->is_null());
  EXPECT_EQ(entry.find("error")->as_string(), "dns error: " + M + ".example.com not found");
  // In the host the marker stands as plain text, whereas in a query it is percent-encoded.
  EXPECT_EQ(entry.find("url")->as_string(), "https://" + M + ".example.com/");
  const auto created = static_cast<std::int64_t>(*entry.find("createdAt")->as_u64());
  // Both bounds are cut to whole milliseconds, as createdAt is, so a recording within the same
  // millisecond still passes: a start at 123.9 becomes 123, and 123 is not below it.
  const auto since = [](auto t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  EXPECT_GE(created, since(before));
  EXPECT_LE(created, since(std::chrono::system_clock::now()));
}

struct BodyCase {
  const char* label;
  std::string body;
  std::vector<std::string> pointers;
  std::string stored;
};

TEST(Recording, PointerStepHidesBoundValuesOrTheWholeUnreadableBody) {
  // A body that cannot be parsed gives a pointer nothing to walk, so with a pointer bound the
  // whole body becomes the marker, and with none it is kept. A pointer that leads nowhere changes
  // nothing: /id/0 stops at the string abc, which has no children. A hit replaces the whole value,
  // as with the object under /id.
  const std::vector<BodyCase> cases = {
      {"not JSON, with a secret binding", "id=abc", {"/id"}, M},
      {"not JSON, without bindings", "id=abc", {}, "id=abc"},
      {"top-level member without a secret name",
       R"({"z":1,"id":"abc"})",
       {"/id"},
       "{\n  \"id\": \"" + M + "\",\n  \"z\": 1\n}"},
      {"pointer that designates nothing",
       R"({"id":"abc"})",
       {"/missing", "/id/0"},
       "{\n  \"id\": \"abc\"\n}"},
      {"any type is replaced", R"({"id":{"deep":[1]}})", {"/id"}, "{\n  \"id\": \"" + M + "\"\n}"},
  };
  for (const auto& c : cases) {
    auto input = get("https://h.example/");
    input.redact_pointers = c.pointers;
    auto stored =
        history::safe_response(ok_response(c.body), input, history::Redaction(input.redact_values));
    EXPECT_EQ(stored.as_object().find("body")->as_string(), c.stored) << c.label;
  }
}

TEST(Recording, StoredResponseHidesTheBase64OfASecretUsedAsAHostLabel) {
  // The Base64 of "zq7topsecretk9x.localhost:18080": a server echoing the Host header it received
  // encodes the lower-cased host name, not the value as the user wrote it.
  const std::string echoed = "enE3dG9wc2VjcmV0azl4LmxvY2FsaG9zdDoxODA4MA==";
  // The 15 bytes of the host label fill exactly 20 Base64 characters, so no character is shared
  // with this rest, which starts at the dot.
  const std::string rest = "LmxvY2FsaG9zdDoxODA4MA==";
  auto input = get("http://Zq7TopSecretK9x.localhost:18080/echo");
  // The Base64 of this spelling begins with WnE3, that of the lower-cased one with enE3, so a
  // search for the first alone would miss the echo.
  input.redact_values = {"Zq7TopSecretK9x"};
  auto response = ok_response(R"({"host":")" + echoed + R"("})");
  response.headers = {{"x-echo-host", echoed}};
  auto stored = history::safe_response(response, input, history::Redaction(input.redact_values));
  const auto& object = stored.as_object();
  EXPECT_EQ(json::write_compact(*object.find("headers")),
            R"([["x-echo-host",")" + M + rest + R"("]])");
  EXPECT_EQ(object.find("body")->as_string(), "{\n  \"host\": \"" + M + rest + "\"\n}");
}

TEST(Recording, StoredResponseKeepsFlagsAndDropsBinaryBytesAndWarning) {
  auto binary = ok_response("");
  binary.binary = true;
  binary.body_base64 = "AAEC";
  binary.history_warning = "w";
  binary.truncated = true;
  auto stored = history::safe_response(binary, get("https://h.example/"), kNoSecrets);
  const auto& object = stored.as_object();
  EXPECT_EQ(object.find("bodyBase64"), nullptr);
  EXPECT_EQ(object.find("historyWarning"), nullptr);
  EXPECT_TRUE(object.find("binary")->as_bool());
  EXPECT_TRUE(object.find("truncated")->as_bool());
  EXPECT_TRUE(object.find("redacted")->as_bool());
  EXPECT_EQ(object.find("body")->as_string(), "");

  // This cut is made while storing, because the body is longer than the limit; the flag checked
  // before it came with the response.
  auto cut =
      history::safe_response(ok_response(std::string(200000, 'a')), get("https://h/"), kNoSecrets);
  EXPECT_TRUE(cut.as_object().find("truncated")->as_bool());

  auto input = get("https://h.example/");
  // An empty body is stored as an empty string and no body as null, so the two stay distinct.
  input.body = "";
  auto stored_input = history::safe_input(input, kNoSecrets);
  EXPECT_EQ(stored_input.as_object().find("body")->as_string(), "");
  EXPECT_FALSE(stored_input.as_object().find("bodyTruncated")->as_bool());
  auto without_body = history::safe_input(get("https://h.example/"), kNoSecrets);
  EXPECT_TRUE(without_body.as_object().find("body")->is_null());
  EXPECT_FALSE(without_body.as_object().find("bodyTruncated")->as_bool());
}

// Lists the ids newest first, with the greater id first on a tie. A blank follows each id, the
// last one too, so a test can match a whole id at the end of the list.
std::string ids_in_order(const std::filesystem::path& db) {
  std::string ids;
  sqlite3* handle = nullptr;
  sqlite3_open(db.c_str(), &handle);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(handle, "SELECT id FROM exchanges ORDER BY created_at DESC,id DESC", -1, &rows,
                     nullptr);
  while (sqlite3_step(rows) == SQLITE_ROW) {
    ids += reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    ids += ' ';
  }
  sqlite3_finalize(rows);
  sqlite3_close(handle);
  return ids;
}

TEST(Recording, KeepsTheNewest500AndRemovesTheSmallerIdOnATie) {
  TempDir dir;
  const auto input = get("https://h.example/");
  // Both get the time 1000 and tie-b goes in first, so the order of insertion cannot explain why
  // tie-a is the one removed.
  for (const char* id : {"tie-b", "tie-a"}) {
    ASSERT_TRUE(history::record_at(dir.db(), 1000, id, context("c-old"), input, nullptr, "e").ok());
  }
  // Brings the recordings to 501, one more than is kept. They are spread over three collections
  // with at most 250 rows each, so the limit must count the table as a whole.
  for (int i = 0; i < 499; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "n%03d", i);
    ASSERT_TRUE(history::record_at(dir.db(), 2000 + i, id, context(i % 2 ? "c1" : "c2"), input,
                                   nullptr, std::nullopt)
                    .ok());
  }
  EXPECT_EQ(query_number(dir.db(), "SELECT count(*) FROM exchanges"), 500);
  std::string ids = ids_in_order(dir.db());
  EXPECT_TRUE(ids.ends_with(" tie-b ")) << "the tie keeps the greater id";
  EXPECT_EQ(ids.find("tie-a"), std::string::npos);

  // A failing recording (an id already stored) rolls back: no row added, none pruned or replaced.
  auto duplicate = history::record_at(dir.db(), 9000, "n000", context(), input, nullptr, "new");
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error(), "UNIQUE constraint failed: exchanges.id");
  // The table is full at 500 rows, so any pruning that outlived the failed insert would show up as
  // a changed list.
  EXPECT_EQ(ids_in_order(dir.db()), ids);
  EXPECT_EQ(query_number(dir.db(), "SELECT created_at FROM exchanges WHERE id='n000'"), 2000);
}

TEST(Recording, AWriterHoldingTheLockPastTheTimeoutFailsItAsBusyWithNothingWritten) {
  TempDir dir;
  const auto input = get("https://h.example/");
  ASSERT_TRUE(history::record(dir.db(), "first", context(), input, nullptr, "e").ok());

  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(dir.db().c_str(), &holder), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would put it off until a statement needs
  // it and would block nobody here.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  auto blocked = history::record(dir.db(), "second", context(), input, nullptr, "e");
  const auto waited = std::chrono::steady_clock::now() - start;
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), "database is locked");
  // Only a lower bound is checked: the call must wait out the full busy timeout, and a slow
  // machine may take longer.
  EXPECT_GE(waited, std::chrono::milliseconds(history::kBusyTimeoutMs));
  EXPECT_EQ(query_number(dir.db(), "SELECT count(*) FROM exchanges"), 1);
}

// Gives the permission bits without the file type. A file that is missing gives 0, which differs
// from the 0600 the tests expect, so its absence fails them too.
unsigned mode_of(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(Database, FileAndItsLogAreOwnerOnlyAtEveryOpen) {
  TempDir dir;
  { std::ofstream(dir.db()) << ""; }  // an empty file is an empty database
  std::filesystem::permissions(dir.db(), std::filesystem::perms(0644));
  {
    // While the connection is open its write-ahead log and shared-memory files exist.
    auto db = history::open(dir.db());
    ASSERT_TRUE(db.ok()) << db.error();
    EXPECT_EQ(mode_of(dir.db()), 0600u);
    EXPECT_EQ(mode_of(dir.db().string() + "-wal"), 0600u);
    EXPECT_EQ(mode_of(dir.db().string() + "-shm"), 0600u);
  }
  std::filesystem::permissions(dir.db(), std::filesystem::perms(0644));
  // Listing opens the database as well and has to tighten the file again after it was loosened.
  ASSERT_TRUE(history::list_history(dir.db(), 0, std::nullopt).ok());
  EXPECT_EQ(mode_of(dir.db()), 0600u);

  // A log and shared-memory file left behind with other bits are made owner-only too.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = dir.db().string() + suffix;
    { std::ofstream(companion) << std::string(64, 'x'); }  // SQLite itself re-modes empty ones
    std::filesystem::permissions(companion, std::filesystem::perms(0644));
  }
  auto db = history::open(dir.db());
  ASSERT_TRUE(db.ok()) << db.error();
  EXPECT_EQ(mode_of(dir.db().string() + "-wal"), 0600u);
  EXPECT_EQ(mode_of(dir.db().string() + "-shm"), 0600u);
}

TEST(Database, OpenCreatesDirectoriesAndReportsFailures) {
  TempDir dir;
  auto nested = dir.path() / "a" / "b" / "history.sqlite";
  ASSERT_TRUE(history::open(nested).ok());
  EXPECT_TRUE(std::filesystem::exists(nested));

  std::filesystem::create_directory(dir.path() / "is-a-directory");
  auto directory = history::open(dir.path() / "is-a-directory");
  ASSERT_FALSE(directory.ok());
  EXPECT_TRUE(directory.error().starts_with("Geçmiş açılamadı: ")) << directory.error();

  { std::ofstream(dir.path() / "plain-file") << "x"; }
  // The parent is a plain file, so no directory can be made there. The error then lacks the prefix
  // seen when the database itself would not open.
  auto under_file = history::open(dir.path() / "plain-file" / "history.sqlite");
  ASSERT_FALSE(under_file.ok());
  EXPECT_FALSE(under_file.error().starts_with("Geçmiş")) << under_file.error();
}

TEST(ContextReading, AcceptsObjectAndFourElementArrayForms) {
  struct Case {
    const char* json;
    std::optional<std::string> environment;
  };
  // In the object form an absent or null environment reads as none, an empty string stays an empty
  // string, and an extra member is ignored.
  for (const Case& c : std::vector<Case>{
           {R"({"collectionId":"c","requestId":"r","name":"n","extra":[1]})", std::nullopt},
           {R"({"collectionId":"c","requestId":"r","name":"n","environmentId":null})",
            std::nullopt},
           {R"({"collectionId":"c","requestId":"r","name":"n","environmentId":""})", ""},
           {R"(["c","r","n",null])", std::nullopt},
           {R"(["c","r","n","e"])", "e"}}) {
    auto read = history::read_context(parse(c.json));
    ASSERT_TRUE(read.ok()) << c.json << ": " << read.error();
    EXPECT_EQ(read->collection_id, "c");
    EXPECT_EQ(read->request_id, "r");
    EXPECT_EQ(read->name, "n");
    EXPECT_EQ(read->environment_id, c.environment) << c.json;
  }
  // The array must have exactly four elements, so unlike the object it cannot leave the
  // environment out. A missing requestId is refused, and so is a number where a string belongs.
  for (const char* refused :
       {R"({"collectionId":"c","name":"n"})", R"({"collectionId":"c","requestId":7,"name":"n"})",
        R"({"collectionId":"c","requestId":"r","name":"n","environmentId":1})", R"(["c","r","n"])",
        R"(["c","r","n",null,null])", R"("c")"}) {
    EXPECT_FALSE(history::read_context(parse(refused)).ok()) << refused;
  }
}

TEST(ContextReading, AbsentAndNullEnvironmentBothStoreNull) {
  TempDir dir;
  int n = 0;
  for (const char* text : {R"(["c","r","n",null])", R"({"collectionId":"c","requestId":"r",
                           "name":"n"})"}) {
    auto where = history::read_context(parse(text));
    ASSERT_TRUE(where.ok());
    std::string id = "e" + std::to_string(n++);
    ASSERT_TRUE(
        history::record(dir.db(), id, *where, get("https://h/"), nullptr, std::nullopt).ok());
    auto stored = history::read_history(dir.db(), id);
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored->as_object().find("environmentId")->is_null());
  }
}

}  // namespace
