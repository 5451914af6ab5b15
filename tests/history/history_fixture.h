// Shared helpers of the history tests: a temporary data directory that is removed afterwards,
// JSON parsing that fails the test on error, and small builders of exchanges.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/records.h"
#include "history/context.h"
#include "history/database.h"
#include "json/reader.h"

namespace history_test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-history-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path db() const { return history::db_path(path_); }

 private:
  std::filesystem::path path_;
};

inline json::Value parse(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << value.error() << " in " << text;
  return value.ok() ? std::move(*value) : json::Value();
}

inline history::Context context(std::string collection = "c1", std::string request = "r1") {
  return history::Context{std::move(collection), std::move(request), "Get items", std::nullopt};
}

inline engine::RequestInput get(std::string url) {
  engine::RequestInput input;
  input.method = "GET";
  input.url = std::move(url);
  input.timeout = 30;
  return input;
}

inline engine::ResponseOutput ok_response(std::string body) {
  engine::ResponseOutput response;
  response.status = 200;
  response.status_text = "OK";
  response.headers = {{"content-type", "application/json"}};
  response.size = body.size();
  response.body = std::move(body);
  response.elapsed_ms = 12;
  response.url = "https://api.example.com/items";
  response.content_type = "application/json";
  return response;
}

// Runs one fixed statement on a connection of its own and answers its first column as integer.
inline long long query_number(const std::filesystem::path& db, const char* sql) {
  sqlite3* handle = nullptr;
  long long result = -1;
  if (sqlite3_open(db.c_str(), &handle) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(handle);
  return result;
}

}  // namespace history_test
