// After a table of recordings, no secret value may be found in the bytes of the database file,
// its write-ahead log or its shared-memory file: neither in clear nor in the percent-encoded forms
// it takes in a URL path or a query.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "history/record.h"
#include "history_fixture.h"
#include "url/form_urlencoded.h"
#include "url/url.h"

namespace {

using history_test::context;
using history_test::get;
using history_test::ok_response;
using history_test::TempDir;

const std::string kToken = "tok_9f8e7d6c5b4a";
const std::string kPunctuated = "p@ss w/rd!";
const std::string kTurkish = "Gizli-Şifre-ü";
const std::string kApiKey = "sk-live-ABCDEF123456";
const std::string kBound = "bound-value-42";        // hidden by a response binding pointer only
const std::string kUnbound = "hunter2hunter2";      // in a non-JSON body of a bound request
const std::string kGarbage = "garbage-secret-xyz";  // in a body that looks like JSON but is not

struct Recording {
  std::string id;
  engine::RequestInput input;
  std::optional<engine::ResponseOutput> response;
  std::optional<std::string> error;
};

std::vector<std::string> all_secrets() {
  return {kToken, kPunctuated, kTurkish, kApiKey};
}

std::vector<Recording> recordings() {
  std::vector<Recording> table;
  {
    auto input = get("https://api.example.com/v1/users/" + kToken + "?access_token=" + kToken +
                     "&q=" + kPunctuated);
    input.headers = {{"Authorization", "Bearer " + kToken}, {"X-Echo", "id " + kToken}};
    input.redact_values = all_secrets();
    auto response = ok_response(R"({"token":")" + kToken + R"(","echo":"Bearer )" + kToken +
                                R"(","list":[")" + kApiKey + R"("],"n":1})");
    response.headers = {{"set-cookie", "sid=" + kToken}, {"x-key", kApiKey}};
    response.url = "https://api.example.com/v2/users/" + kToken;
    table.push_back({"bearer", input, response, std::nullopt});
  }
  {
    auto input = get("https://api.example.com/files/" + kPunctuated + "/" + kTurkish +
                     "/meta?q=" + kTurkish);
    input.method = "POST";
    input.body = "password=" + kTurkish + "&note=" + kPunctuated;
    input.multipart = {{"note", "x " + kPunctuated, "text", std::nullopt, std::nullopt, true},
                       {"client_secret", kApiKey, "text", std::nullopt, std::nullopt, true}};
    input.redact_values = all_secrets();
    auto response = ok_response(std::string(150000, 'a') + kToken + " " + kPunctuated);
    response.content_type = "text/plain";
    table.push_back({"encoded", input, response, std::nullopt});
  }
  {
    auto input = get("https://admin:" + kApiKey + "@api.example.com/private");
    input.redact_values = all_secrets();
    table.push_back({"failed", input, std::nullopt,
                     "connection refused while sending " + kApiKey + " / " + kToken});
  }
  {
    auto input = get("https://api.example.com/session");
    input.body = R"({"login":"ann","password":")" + kUnbound + R"(","nested":{"apiKey":[1]}})";
    input.redact_pointers = {"/session/value"};
    auto response = ok_response(R"({"session":{"value":")" + kBound + R"(","user":"ann"}})");
    table.push_back({"bound", input, response, std::nullopt});
  }
  {
    auto input = get("https://api.example.com/odd");
    input.redact_pointers = {"/x"};
    auto response = ok_response("plain " + kUnbound);
    table.push_back({"bound-plain", input, response, std::nullopt});
    auto garbage_input = get("https://api.example.com/garbage");
    table.push_back(
        {"garbage", garbage_input, ok_response(" {\"key\": \"" + kGarbage), std::nullopt});
  }
  return table;
}

// Each needle a secret can take in stored text: plain, as a URL path encodes it, and as a query
// string encodes it.
std::set<std::string> needles() {
  std::set<std::string> out;
  for (const auto& secret : {kToken, kPunctuated, kTurkish, kApiKey, kBound, kUnbound, kGarbage}) {
    out.insert(secret);
    auto in_path = url::parse("https://h.invalid/" + secret);
    if (in_path) out.insert(url::pathname(*in_path).substr(1));
    std::string query = url::form_urlencoded::serialize({{"", secret}});
    out.insert(query.substr(1));  // without the leading "="
  }
  out.erase("");
  return out;
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expect_no_secret_in(const std::filesystem::path& file) {
  const std::string bytes = bytes_of(file);
  for (const auto& needle : needles()) {
    EXPECT_EQ(bytes.find(needle), std::string::npos) << needle << " found in " << file;
  }
}

TEST(SecretScan, NoSecretReachesTheDatabaseOrItsLogs) {
  TempDir dir;
  const std::filesystem::path wal = dir.db().string() + "-wal";
  const std::filesystem::path shm = dir.db().string() + "-shm";
  sqlite3* reader = nullptr;  // keeps the log files alive until the scan
  bool reading = false;
  for (const auto& r : recordings()) {
    const engine::ResponseOutput* response = r.response ? &*r.response : nullptr;
    auto recorded = history::record(dir.db(), r.id, context(), r.input, response, r.error);
    ASSERT_TRUE(recorded.ok()) << r.id << ": " << recorded.error();
    if (!reading) {
      ASSERT_EQ(sqlite3_open(dir.db().c_str(), &reader), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(reader, "SELECT count(*) FROM exchanges", nullptr, nullptr, nullptr),
                SQLITE_OK);
      reading = true;
    }
  }
  ASSERT_TRUE(std::filesystem::exists(wal));
  ASSERT_GT(std::filesystem::file_size(wal), 0u);
  for (const auto& file : {dir.db(), wal, shm}) expect_no_secret_in(file);
  EXPECT_NE(bytes_of(wal).find("⟪gizlendi⟫"), std::string::npos) << "the scan reads the entries";

  sqlite3_close(reader);  // the last connection checkpoints the log into the database file
  expect_no_secret_in(dir.db());
  for (const auto& file : {wal, shm}) {
    if (std::filesystem::exists(file)) expect_no_secret_in(file);
  }
}

}  // namespace
