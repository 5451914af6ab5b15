// Sends through send_request with secret values in odd places and odd encodings, against a
// loopback server that echoes them back in its own ways: afterwards neither the history database
// nor its write-ahead log nor its shared memory holds a readable form of any of them, be it in the
// raw bytes (at each level of JSON escaping the payload adds) or in the decoded rows. Tokens a
// server sends under secret names in JSON behind a guard or a JSONP call are hidden too, and such
// bodies are stored as the JSON they are, with their wrapping.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../headless/scratch_dir.h"
#include "app/send_commands.h"
#include "base64/base64.h"
#include "dispatch_fixture.h"
#include "history/database.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/loopback_server.h"

namespace {

using loopback::Reply;
using loopback::Request;
using namespace std::chrono_literals;

// One send: where the secret stands and how it is written, what the server answers, and every
// text that would be a readable form of it in the store.
struct Row {
  std::string label;  // place / encoding
  std::vector<std::string> secrets;
  std::string host = "127.0.0.1";
  std::string target;  // path, query and fragment after the row's own path segment
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::vector<std::string> pointers;
  std::function<Reply(const Request&)> reply;
  // Each text is looked for in the files and rows of the whole table, not just in this row's own
  // entry, so it must not occur for a harmless reason in another row.
  std::vector<std::string> leaks;
  // For a JSON answer: the wrapping the stored body keeps around a document that parses.
  std::optional<std::pair<std::string, std::string>> stored_json;
};

Reply text(const std::string& content_type, std::string body, loopback::Headers extra = {}) {
  extra.emplace_back("content-type", content_type);
  return Reply::make(200, "OK", std::move(extra), std::move(body));
}

// The Base64 characters that `secret` alone decides when `before` bytes precede it.
std::string inner_base64(std::string_view before, std::string_view secret, bool url_safe) {
  // The two zero bytes stand in for whatever follows the secret. They affect only characters at or
  // after `end`, which the cut below drops.
  std::string encoded =
      base64::encode(std::string(before) + std::string(secret) + std::string(2, '\0'));
  if (url_safe) {
    for (char& c : encoded) c = c == '+' ? '-' : c == '/' ? '_' : c;
  }
  // `first` rounds up and `end` rounds down, so characters that share bits with a neighbour are
  // left out. For "u:" before the ten bytes of kBasic, first is (16 + 5) / 6 = 3 and end is 96 / 6
  // = 16, which leaves 13 characters.
  const std::size_t first = (8 * before.size() + 5) / 6;
  const std::size_t end = 8 * (before.size() + secret.size()) / 6;
  return encoded.substr(first, end - first);
}

std::string base64url(std::string_view bytes) {
  std::string encoded = base64::encode(bytes);
  for (char& c : encoded) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return encoded;
}

// A secret holding a backslash escape, put raw into a JSON body as an interface inserts it.
const std::string kEscapes = R"(Jb\"q\n7z)";
// An unescaped & ends a query pair, so ?k=Qa&mp%209k is read as k=Qa and a second pair named "mp
// 9k", and neither pair holds the whole secret.
const std::string kAmpersand = "Qa&mp 9k";
const std::string kQueryName = "Nm/sec 4x";
const std::string kFragment = "Fr{ag}?x 8";
const std::string kHost = "HostSecret7";
const std::string kForm = "f/rm sec&07";
const std::string kBasic = "Bs-pass:99";
const std::string kLocation = "Loc/at=ion;8";
const std::string kHtml = "<Ht&ml\"'9>";
const std::string kBase64 = "B64-secret-10";
// Split into two literals because a hex escape takes every hex digit that follows: \xA99 would be
// one escape, not the last byte of é and then a 9. The value is Js"on/é9.
const std::string kJsonText =
    "Js\"on/\xC3\xA9"
    "9";
const std::string kPathHex = "Pa/th:16";
const std::string kHeaderName = "X-Hdr-Secret-13";

Reply echo_body(const Request& request) {
  return text("application/json", request.body);
}

Reply echo_target(const Request& request) {
  return text("text/plain", "ok", {{"x-target", request.target}});
}

// A row's position is its identity: row 3 is sent to /r3, which picks its reply, and has the
// request id r3, which finds its stored entry. Rows can be added or moved without changes
// elsewhere.
std::vector<Row> rows() {
  // "u:" puts the secret at byte offset 2, so its Base64 differs from that of the secret alone.
  // The row's leaks hold the whole token, cut after the six characters of "Basic ", and the part
  // that the secret alone decides.
  const std::string basic = "Basic " + base64::encode("u:" + kBasic);
  const std::string b64_body = "a=" + base64::encode(kBase64) +
                               "&b=" + base64::encode("x" + kBase64 + "yz") +
                               "&c=" + base64url("ab" + kBase64);
  return {
      {"JSON request body, raw value holding \\\" and \\n / echoed as JSON",
       {kEscapes},
       "127.0.0.1",
       "/",
       {{"content-type", "application/json"}},
       R"({"n":1,"note":")" + kEscapes + R"("})",
       {},
       echo_body,
       {kEscapes, "Jb\"q\n7z"},
       std::pair<std::string, std::string>{"", ""}},
      {"query value holding & (split into two pairs) / raw and echoed",
       {kAmpersand},
       "127.0.0.1",
       "/q?k=Qa&mp%209k",
       {},
       std::nullopt,
       {},
       echo_target,
       {kAmpersand, "Qa&mp+9k", "Qa&mp%209k", "Qa%26mp+9k", "Qa%26mp%209k"},
       std::nullopt},
      {"query name / percent-encoded",
       {kQueryName},
       "127.0.0.1",
       "/n?Nm%2Fsec%204x=1",
       {},
       std::nullopt,
       {},
       echo_target,
       {kQueryName, "Nm%2Fsec+4x", "Nm%2Fsec%204x", "Nm%2fsec+4x", "Nm%2fsec%204x", "Nm/sec+4x",
        "Nm/sec%204x"},
       std::nullopt},
      {"fragment / fragment encoding",
       {kFragment},
       "127.0.0.1",
       "/f#Fr{ag}?x%208",
       {},
       std::nullopt,
       {},
       echo_target,
       {kFragment, "Fr{ag}?x%208"},
       std::nullopt},
      {"host name / lower-cased",
       {kHost},
       kHost + ".localhost",
       "/h",
       {},
       std::nullopt,
       {},
       [](const Request& request) {
         return text("text/plain", "host " + request.header_values("host").at(0),
                     {{"x-seen-host", request.header_values("host").at(0)}});
       },
       {kHost, "hostsecret7", "HOSTSECRET7"},
       std::nullopt},
      {"form body / form-urlencoded, echoed as text",
       {kForm},
       "127.0.0.1",
       "/",
       {{"content-type", "application/x-www-form-urlencoded"}},
       "note=f%2Frm+sec%2607&x=1",
       {},
       [](const Request& request) { return text("text/plain", request.body); },
       {kForm, "f%2Frm+sec%2607", "f%2frm+sec%2607", "f/rm+sec&07", "f%2Frm%20sec%2607"},
       std::nullopt},
      {"custom header / Basic Base64 at offset 2, echoed in a header and JSON",
       {kBasic},
       "127.0.0.1",
       "/",
       {{"X-Upstream", basic}},
       std::nullopt,
       {},
       [](const Request& request) {
         const std::string seen = request.header_values("x-upstream").at(0);
         return text("application/json", R"({"seen":")" + seen + R"("})", {{"x-echo", seen}});
       },
       {kBasic, basic.substr(6), inner_base64("u:", kBasic, false)},
       std::pair<std::string, std::string>{"", ""}},
      {"Location and another header / percent-encoded, both hex cases",
       {kLocation},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         // The two headers differ in hex case, %2F against %2f. The location is not a path of the
         // /r0 kind, so std::stoul in the server's handler would throw if the send followed the
         // redirect instead of answering with the 302.
         return Reply::make(
             302, "Found",
             {{"location", "/next?t=Loc%2Fat%3Dion%3B8"}, {"x-next", "/n?t=Loc%2fat%3dion%3b8"}});
       },
       {kLocation, "Loc%2Fat%3Dion%3B8", "Loc%2fat%3dion%3b8"},
       std::nullopt},
      {"response body / HTML-escaped",
       {kHtml},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         return text("text/html",
                     "<p>&lt;Ht&amp;ml&quot;&#39;9&gt;</p><i>&lt;Ht&amp;ml&quot;&#x27;9&gt;</i>");
       },
       {kHtml, "&lt;Ht&amp;ml&quot;&#39;9&gt;", "&lt;Ht&amp;ml&quot;&#x27;9&gt;"},
       std::nullopt},
      {"response body / Base64 at offsets 0, 1 and 2, standard and URL-safe",
       {kBase64},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [b64_body](const Request&) { return text("text/plain", b64_body); },
       {kBase64, inner_base64("", kBase64, false), inner_base64("x", kBase64, false),
        inner_base64("ab", kBase64, true)},
       std::nullopt},
      {"response body / JSON-escaped inside text",
       {kJsonText},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         return text("text/plain", R"(echo Js\"on\/\u00e99 and Js\"on/\u00E99)");
       },
       {kJsonText, R"(Js\"on\/\u00e99)", R"(Js\"on/\u00E99)"},
       std::nullopt},
      {"URL path / percent-encoded with lower-case hex",
       {kPathHex},
       "127.0.0.1",
       "/p/Pa%2fth%3a16/x",
       {},
       std::nullopt,
       {},
       echo_target,
       {kPathHex, "Pa%2fth%3a16", "Pa%2Fth%3A16"},
       std::nullopt},
      {"response header name / as sent",
       {kHeaderName},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         return text("text/plain", "ok", {{kHeaderName, "1"}});
       },
       {kHeaderName, "x-hdr-secret-13"},
       std::nullopt},
      {"fresh token / JSON behind )]}'",
       {},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         return text("application/json",
                     ")]}'\n"
                     R"({"access_token":"fresh-xssi-tok","n":1})");
       },
       {"fresh-xssi-tok"},
       std::pair<std::string, std::string>{")]}'\n", ""}},
      {"fresh token / JSON behind a byte order mark",
       {},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         return text("application/json",
                     "\xEF\xBB\xBF"
                     R"({"refresh_token":"fresh-bom-tok"})");
       },
       {"fresh-bom-tok"},
       std::pair<std::string, std::string>{"\xEF\xBB\xBF", ""}},
      {"fresh token / JSON behind for(;;);",
       {},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         return text("application/json", R"(for(;;);{"id_token":"fresh-for-tok"})");
       },
       {"fresh-for-tok"},
       std::pair<std::string, std::string>{"for(;;);", ""}},
      {"fresh token / JSON behind while(1);",
       {},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         // The space after the guard belongs to the wrapping: stored_json expects the prefix with
         // it, so the stored body must keep it.
         return text("application/json", R"(while(1); {"client_secret":"fresh-while-tok"})");
       },
       {"fresh-while-tok"},
       std::pair<std::string, std::string>{"while(1); ", ""}},
      {"fresh token / JSONP call",
       {},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {},
       [](const Request&) {
         // JSONP wraps on both sides, so this is the one row with a suffix: cb_1( stands before
         // the document and ); after it.
         return text("application/javascript", R"(cb_1({"session_token":"fresh-jsonp-tok"});)");
       },
       {"fresh-jsonp-tok"},
       std::pair<std::string, std::string>{"cb_1(", ");"}},
      {"bound value / JSON behind )]}', hidden by its pointer",
       {},
       "127.0.0.1",
       "/",
       {},
       std::nullopt,
       {"/user/code"},
       [](const Request&) {
         // The pointer /user/code is relative to the document, so it has to be applied to what
         // follows the guard. This guard also has a comma before the line break, unlike the )]}'
         // row above.
         return text("application/json",
                     ")]}',\n"
                     R"({"user":{"code":"fresh-pointer-val"}})");
       },
       {"fresh-pointer-val"},
       std::pair<std::string, std::string>{")]}',\n", ""}},
  };
}

std::string send_arguments(const Row& row, std::size_t index, std::uint16_t port) {
  json::Array headers;
  for (const auto& [name, value] : row.headers) headers.push_back(json::Array{name, value});
  json::Array secrets(row.secrets.begin(), row.secrets.end());
  json::Array pointers(row.pointers.begin(), row.pointers.end());
  json::Object input;
  input.set("method", row.body ? "POST" : "GET");
  // Row 1 gets the path and query /r1/q?k=Qa&mp%209k. Each target starts with a slash, which ends
  // the number when the server reads the index back; a target starting with a digit would select
  // another row.
  input.set("url", "http://" + row.host + ":" + std::to_string(port) + "/r" +
                       std::to_string(index) + row.target);
  input.set("headers", std::move(headers));
  input.set("body", row.body ? json::Value(*row.body) : json::Value());
  // Ten seconds is less than the 15 s that send() waits, so a stalled send ends with its own error
  // before the wait gives up.
  input.set("timeout", json::Value::from_u64(10));
  input.set("redactValues", std::move(secrets));
  input.set("redactPointers", std::move(pointers));
  json::Object context;
  context.set("collectionId", "c");
  context.set("requestId", "r" + std::to_string(index));
  context.set("name", row.label);
  json::Object arguments;
  arguments.set("id", "send-" + std::to_string(index));
  arguments.set("input", std::move(input));
  arguments.set("context", std::move(context));
  return json::write_compact(arguments);
}

// A text as the inside of a JSON string: the way the payload holds a stored text, and (twice)
// the way it holds a text of a stored JSON body.
std::string escaped(std::string_view text) {
  // append_quoted writes the surrounding quotes too, and the cut takes them off. The text a"b
  // becomes a\"b, and a second pass gives a\\\"b.
  std::string quoted;
  json::append_quoted(quoted, text);
  return quoted.substr(1, quoted.size() - 2);
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expect_no_leak(std::string_view where, std::string_view bytes, const std::vector<Row>& table) {
  for (const Row& row : table) {
    for (const std::string& leak : row.leaks) {
      // For a text without characters that JSON escapes, the three forms are equal. A quote goes
      // from " to \" to \\\", so a value inside a JSON body inside the payload is still matched.
      for (const std::string& form : {leak, escaped(leak), escaped(escaped(leak))}) {
        EXPECT_EQ(bytes.find(form), std::string_view::npos)
            << row.label << ": " << form << " found in " << where;
      }
    }
  }
}

// Every string of a document, member names included.
void collect_strings(const json::Value& value, std::vector<std::string>& out) {
  if (value.is_string()) out.push_back(value.as_string());
  if (value.is_array()) {
    for (const auto& element : value.as_array()) collect_strings(element, out);
  }
  if (value.is_object()) {
    for (const auto& [name, member] : value.as_object()) {
      out.push_back(name);
      collect_strings(member, out);
    }
  }
}

class SendHistoryTest : public ::testing::Test {
 protected:
  // dispatcher is declared last, so state, runtime and tasks exist when it takes them. The
  // callback gives the history the scratch directory, whose database the test then opens by itself
  // through history::db_path.
  SendHistoryTest()
      : dispatcher(state,
                   app::send_bodies(runtime,
                                    [this](const app::Invocation&) {
                                      return tolvane::Result<std::filesystem::path>(dir.path());
                                    }),
                   tasks.spawn()) {}

  Answer send(const std::string& args) {
    auto parsed = json::parse(args);
    EXPECT_TRUE(parsed.ok()) << args;
    shell::Call call{"send_request", *parsed, answers.reply("send_request")};
    EXPECT_TRUE(dispatcher.handle(nullptr, call));
    return answers.wait_one(15s);
  }

  // The decoded payload of every stored row, by request id.
  std::map<std::string, json::Value> stored_entries() {
    std::map<std::string, json::Value> entries;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(history::db_path(dir.path()).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT payload FROM exchanges", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      auto entry = json::parse(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
      EXPECT_TRUE(entry.ok());
      if (entry.ok()) {
        // Copied before the move on the next line, since the id lives inside the entry that is
        // moved. emplace keeps the first entry of a repeated id, so two rows with one id count
        // once in the size check.
        const std::string id = entry->as_object().find("requestId")->as_string();
        entries.emplace(id, std::move(*entry));
      }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return entries;
  }

  // Declared first and so destroyed last: the directory object outlives the runtime and the task
  // threads that work with the database in it.
  headlesstest::ScratchDir dir;
  Answers answers;
  app::State state;
  app::SendRuntime runtime;
  TaskThreads tasks;
  app::Dispatcher dispatcher;
};

TEST_F(SendHistoryTest, NoReadableFormOfASecretReachesTheDatabaseOrItsLogs) {
  const std::vector<Row> table = rows();
  auto server = loopback::Server::start([&table](const Request& request) {
    // Skips the leading /r and reads digits up to the first other character: /r11/p/Pa%2fth%3a16/x
    // gives 11. at() throws for an index outside the table.
    const std::size_t index = std::stoul(request.target.substr(2));
    return table.at(index).reply(request);
  });

  const std::filesystem::path db = history::db_path(dir.path());
  sqlite3* reader = nullptr;  // keeps the log files alive until the scan
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Answer answer = send(send_arguments(table[i], i, server->port()));
    ASSERT_TRUE(answer.ok) << table[i].label << ": " << answer.text;
    // A failed history record is reported as historyWarning in the answer. Without this check, a
    // row that was not stored would pass the byte scan for want of data.
    EXPECT_EQ(answer.text.find("historyWarning"), std::string::npos)
        << table[i].label << ": " << answer.text;
    if (reader == nullptr) {
      ASSERT_EQ(sqlite3_open(db.c_str(), &reader), SQLITE_OK);
      // sqlite3_open alone does not read the file; the query makes this connection take part in
      // the write-ahead log. SQLite removes the log when the last connection closes, so this one
      // must stay open through the byte scan.
      ASSERT_EQ(sqlite3_exec(reader, "SELECT count(*) FROM exchanges", nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
  }

  const std::filesystem::path wal = db.string() + "-wal";
  ASSERT_TRUE(std::filesystem::exists(wal));
  // Finding the mask shows that the log holds payload text in readable bytes; otherwise finding no
  // secret in it would prove nothing.
  EXPECT_NE(bytes_of(wal).find("⟪gizlendi⟫"), std::string::npos) << "the scan reads the entries";
  for (const auto& file : {db, wal, std::filesystem::path(db.string() + "-shm")}) {
    expect_no_leak(file.filename().string(), bytes_of(file), table);
  }

  const auto entries = stored_entries();
  ASSERT_EQ(entries.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Row& row = table[i];
    const json::Value& entry = entries.at("r" + std::to_string(i));
    std::vector<std::string> texts;
    collect_strings(entry, texts);
    // A stored body that is JSON is scanned as the document it holds too.
    for (std::size_t t = 0, n = texts.size(); t < n; ++t) {
      // n was taken before the loop, so strings appended here are scanned later but not parsed
      // again. Access by index keeps working when the vector reallocates. A text such as "1"
      // parses too, but as a number it adds nothing.
      auto inner = json::parse(texts[t]);
      if (inner.ok()) collect_strings(*inner, texts);
    }
    for (const std::string& stored : texts) expect_no_leak(row.label + " (decoded)", stored, table);

    // A request body sent as JSON is stored as JSON.
    if (row.body && json::parse(*row.body).ok()) {
      // Hiding must leave the document valid. In {"n":1,"note":"Jb\"q\n7z"} a replacement that
      // ended at the escaped quote would leave a body that no longer parses.
      const auto& input = entry.as_object().find("input")->as_object();
      EXPECT_TRUE(json::parse(input.find("body")->as_string()).ok())
          << row.label << ": " << input.find("body")->as_string();
    }
    if (!row.stored_json) continue;
    const std::string body =
        entry.as_object().find("response")->as_object().find("body")->as_string();
    const auto& [prefix, suffix] = *row.stored_json;
    // Asserted before the cut, whose unsigned length would wrap around on a body shorter than its
    // wrapping. For the JSONP row the cut is substr(5, size - 7).
    ASSERT_TRUE(body.starts_with(prefix) && body.ends_with(suffix)) << row.label << ": " << body;
    auto document =
        json::parse(body.substr(prefix.size(), body.size() - prefix.size() - suffix.size()));
    EXPECT_TRUE(document.ok()) << row.label << ": " << body;
    // The value must be masked, not dropped: a body that had lost the member would parse as well.
    EXPECT_NE(body.find("⟪gizlendi⟫"), std::string::npos) << row.label << ": " << body;
  }
  sqlite3_close(reader);
}

}  // namespace
