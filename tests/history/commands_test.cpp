/*
 * Runs the history commands against a real SQLite file in a temporary directory and checks their
 * JSON answers. Tests fill the database through history::record_at with explicit timestamps, so
 * the expected order is fixed by the test and not by the clock. They then call a listing, reading,
 * clearing or redacting command and check its answer, the stored bodies or, over a separate SQLite
 * connection, the row counts. The redaction tests share a fixture that holds one directory and a
 * rising time value.
 */
#include "history/commands.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "history/flow_reports.h"
#include "history/record.h"
#include "history/redaction.h"
#include "history_fixture.h"
#include "json/writer.h"

namespace {

using history_test::context;
using history_test::get;
using history_test::ok_response;
using history_test::parse;
using history_test::query_number;
using history_test::TempDir;

// Kept as std::string so that the expected bodies below can be joined with + from literals and the
// marker.
const std::string M(history::kMarker);

// Records entries "e0".."e<count-1>" one millisecond apart, e0 the oldest.
void record_series(const TempDir& dir, int count, const std::vector<std::string>& collections) {
  // Collections are dealt out in turn by the remainder, so the list must not be empty. With {"A",
  // "B", ""}, entry e4 gets index 4 % 3 = 1, which is "B".
  for (int i = 0; i < count; ++i) {
    const auto response = ok_response(R"({"n":1})");
    const auto& collection = collections[static_cast<std::size_t>(i) % collections.size()];
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on with
    // the entries written so far.
    ASSERT_TRUE(history::record_at(dir.db(), 1000 + i, "e" + std::to_string(i), context(collection),
                                   get("https://h.example/"), &response, std::nullopt)
                    .ok());
  }
}

// Keeps the order of the page, so comparing the result checks sorting as well as content.
std::vector<std::string> ids(const json::Value& list) {
  std::vector<std::string> out;
  for (const auto& entry : list.as_array())
    out.push_back(entry.as_object().find("id")->as_string());
  return out;
}

TEST(ListHistory, EmptyDatabaseAnswersEmptyArrayAndCreatesTheFile) {
  TempDir dir;
  auto page = history::list_history(dir.db(), 0, std::nullopt);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_TRUE(page->as_array().empty());
  // Nothing was recorded in this test, so the file has to come from the listing itself.
  EXPECT_TRUE(std::filesystem::exists(dir.db()));
}

TEST(ListHistory, PagesOfThirtyNewestFirstWithoutInputAndResponse) {
  TempDir dir;
  record_series(dir, 31, {"c1"});
  struct Case {
    std::uint32_t offset;
    std::size_t count;
    const char* first;
  };
  // The 31 entries are e0 to e30. Offset 0 gives e30 down to e1, offset 30 leaves only e0, and
  // offset 60 lies past the end, which must give an empty page and not an error.
  for (const Case& c : {Case{0, 30, "e30"}, Case{30, 1, "e0"}, Case{60, 0, ""}}) {
    auto page = history::list_history(dir.db(), c.offset, std::nullopt);
    ASSERT_TRUE(page.ok()) << page.error();
    auto listed = ids(*page);
    ASSERT_EQ(listed.size(), c.count) << "offset " << c.offset;
    // The empty page has no first id, and front() on an empty vector is undefined.
    if (c.count > 0) {
      EXPECT_EQ(listed.front(), c.first);
    }
  }
  auto page = history::list_history(dir.db(), 0, std::nullopt);
  const auto& summary = page->as_array().front().as_object();
  // find answers a null pointer for an absent key, so these lines demand that the key is missing
  // altogether, not merely null.
  EXPECT_EQ(summary.find("input"), nullptr);
  EXPECT_EQ(summary.find("response"), nullptr);
  for (const char* key : {"id", "createdAt", "name", "method", "url", "status", "elapsedMs",
                          "error", "collectionId", "environmentId", "requestId"}) {
    // Only the presence of the key is checked; its value may be anything, null included.
    EXPECT_NE(summary.find(key), nullptr) << key;
  }
  // The same entry read by its id carries the two parts that the listing leaves out.
  auto whole = history::read_history(dir.db(), "e30");
  ASSERT_TRUE(whole.ok());
  EXPECT_NE(whole->as_object().find("input"), nullptr);
  EXPECT_NE(whole->as_object().find("response"), nullptr);
}

TEST(ListHistory, FiltersByCollectionIdExactly) {
  TempDir dir;
  record_series(dir, 6, {"A", "B", ""});  // e0 A, e1 B, e2 "", e3 A, e4 B, e5 ""
  struct Case {
    std::optional<std::string> collection;
    std::vector<std::string> expected;
  };
  // An empty string is a filter of its own that matches entries recorded with an empty collection,
  // while nullopt turns filtering off. An unknown collection gives an empty page, not an error.
  for (const Case& c : {Case{"A", {"e3", "e0"}}, Case{"", {"e5", "e2"}}, Case{"none", {}},
                        Case{std::nullopt, {"e5", "e4", "e3", "e2", "e1", "e0"}}}) {
    auto page = history::list_history(dir.db(), 0, c.collection);
    ASSERT_TRUE(page.ok()) << page.error();
    EXPECT_EQ(ids(*page), c.expected) << c.collection.value_or("(all)");
  }
}

TEST(ReadHistory, UnknownIdIsNotFound) {
  TempDir dir;
  auto missing = history::read_history(dir.db(), "nope");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Geçmiş kaydı bulunamadı.");
}

json::Value report(const std::string& id, const std::string& flow_id) {
  json::Object object;
  object.set("id", id);
  object.set("flowId", flow_id);
  object.set("flow", "Flow");
  object.set("status", "completed");
  object.set("steps", json::Array{});
  return object;
}

TEST(ClearHistory, EmptiesExchangesAndKeepsFlowReports) {
  TempDir dir;
  record_series(dir, 3, {"c1"});
  // A flow run goes into the same database file, so clearing too much would show up as a count of
  // 0 below.
  ASSERT_TRUE(history::save_flow_summary(dir.db(), report("run-1", "f1")).ok());
  auto cleared = history::clear_history(dir.db());
  ASSERT_TRUE(cleared.ok()) << cleared.error();
  EXPECT_TRUE(cleared->is_null());
  EXPECT_EQ(query_number(dir.db(), "SELECT count(*) FROM exchanges"), 0);
  EXPECT_EQ(query_number(dir.db(), "SELECT count(*) FROM flow_runs"), 1);
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own directory
// and with the time back at 1000.
class RedactBinding : public ::testing::Test {
 protected:
  void store(const char* id, const char* collection, const char* request, std::string body) {
    const auto response = ok_response(std::move(body));
    // The time is raised before use: the first entry gets 1001, the next 1002, and no two entries
    // of a test share a timestamp.
    ASSERT_TRUE(history::record_at(dir_.db(), ++time_, id, context(collection, request),
                                   get("https://h.example/"), &response, std::nullopt)
                    .ok());
  }
  std::string body_of(const char* id) {
    auto entry = history::read_history(dir_.db(), id);
    EXPECT_TRUE(entry.ok());
    return entry->as_object().find("response")->as_object().find("body")->as_string();
  }

  TempDir dir_;
  std::int64_t time_ = 1000;
};

TEST_F(RedactBinding, PatchesEveryMatchingEntryOfTheRequestOnly) {
  // The pointer used below names only /data/v, yet the expected body has the marker in place of
  // the token value too.
  store("a", "c1", "r1", R"({"token":"x","data":{"v":"old-1"}})");
  store("b", "c1", "r1", R"({"data":{"v":"old-2"}})");
  store("c", "c1", "r1", R"({"data":{}})");  // lacks the field
  store("d", "c1", "r2", R"({"data":{"v":"other-request"}})");
  store("e", "c2", "r1", R"({"data":{"v":"other-collection"}})");
  store("f", "c1", "r1", "not json");
  store("g", "c1", "r1", R"(cb({"data":{"v":"old-3"}});)");  // stored with its JSONP call
  // Taken before the redaction, so the later comparison shows that an entry without the field
  // keeps its exact text.
  const std::string untouched_c = body_of("c");

  for (int run = 0; run < 2; ++run) {  // a second run finds the marker and writes it again
    auto answer = history::redact_history_binding(dir_.db(), "c1", "r1", "/data/v");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_TRUE(answer->is_null());
    // The expected text is indented by two spaces and has its keys sorted: "data" comes before
    // "token", although the body was passed in with "token" first.
    EXPECT_EQ(body_of("a"),
              "{\n  \"data\": {\n    \"v\": \"" + M + "\"\n  },\n  \"token\": \"" + M + "\"\n}");
    EXPECT_EQ(body_of("b"), "{\n  \"data\": {\n    \"v\": \"" + M + "\"\n  }\n}");
    EXPECT_EQ(body_of("c"), untouched_c);
    // Entries d and e each differ from the target in just one of the two ids, so collection and
    // request must both match.
    EXPECT_NE(body_of("d").find("other-request"), std::string::npos);
    EXPECT_NE(body_of("e").find("other-collection"), std::string::npos);
    // A body that is not JSON is left alone and does not make the call fail.
    EXPECT_EQ(body_of("f"), "not json");
    EXPECT_EQ(body_of("g"), "cb({\n  \"data\": {\n    \"v\": \"" + M + "\"\n  }\n});");
  }
}

TEST_F(RedactBinding, EmptyPointerReplacesTheWholeBodyAndNoEntriesIsFine) {
  store("a", "c1", "r1", R"([1,2])");
  ASSERT_TRUE(history::redact_history_binding(dir_.db(), "c1", "r1", "").ok());
  // In JSON Pointer the empty string names the whole document, so the array becomes a single JSON
  // string, quotes included.
  EXPECT_EQ(body_of("a"), "\"" + M + "\"");
  auto none = history::redact_history_binding(dir_.db(), "c9", "r9", "/x");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->is_null());
}

TEST_F(RedactBinding, AnUnreadablePayloadRefusesAndChangesNothing) {
  store("a", "c1", "r1", R"({"v":"keep-1"})");
  store("b", "c1", "r1", R"({"v":"keep-2"})");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.db().c_str(), &db), SQLITE_OK);
  // Written with plain SQL to get a payload that is not JSON into the table. The row is in
  // collection c1, like the two good entries.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO exchanges(id,created_at,collection_id,payload) "
                         "VALUES('broken',1,'c1','{not json')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto refused = history::redact_history_binding(dir_.db(), "c1", "r1", "/v");
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error().empty());
  // Both good entries must keep their values, so a refused redaction may not leave a part of the
  // rows changed.
  EXPECT_NE(body_of("a").find("keep-1"), std::string::npos);
  EXPECT_NE(body_of("b").find("keep-2"), std::string::npos);
  // The broken row also makes the listing and reading of it fail with a message.
  EXPECT_FALSE(history::list_history(dir_.db(), 0, std::nullopt).ok());
  EXPECT_FALSE(history::read_history(dir_.db(), "broken").ok());
}

}  // namespace
