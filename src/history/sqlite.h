// A thin owner of SQLite connections and prepared statements. Values reach SQL only through
// parameter binding; the only raw SQL text is the module's own fixed statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace history::sql {

class Connection {
 public:
  // Opens the file with the given sqlite3_open_v2 flags; the failure is SQLite's message text.
  static tolvane::Result<Connection> open(const std::filesystem::path& file, int flags);

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs a fixed batch of statements, one after the other; the failure is SQLite's message.
  tolvane::Result<void> execute(const char* fixed_batch);
  tolvane::Result<void> set_busy_timeout(int milliseconds);

  // SQLite's message for the connection's latest failure.
  std::string message() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  // Prepares one fixed statement; the failure is SQLite's message.
  static tolvane::Result<Statement> prepare(Connection& connection, const char* fixed_sql);

  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds parameter ?index (counted from 1). Text is copied by SQLite.
  tolvane::Result<void> bind(int index, std::string_view text);
  tolvane::Result<void> bind(int index, std::int64_t number);
  tolvane::Result<void> bind(int index, const std::optional<std::string>& text_or_null);

  // Advances to the next row: true for a row, false when done.
  tolvane::Result<bool> step();
  // Steps a statement that returns no rows to its end.
  tolvane::Result<void> run();

  // The text of column `index` of the current row; "" for SQL null.
  std::string text(int index) const;

 private:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  tolvane::Error failure() const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// A transaction that rolls back unless committed: begun with "BEGIN DEFERRED".
class Transaction {
 public:
  static tolvane::Result<Transaction> begin(Connection& connection);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Commits; a failed commit is rolled back before its message is returned.
  tolvane::Result<void> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}
  void rollback();
  Connection* connection_ = nullptr;
};

}  // namespace history::sql
