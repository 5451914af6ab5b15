/*
 * Owns SQLite handles, releases them on destruction and hands failures back as results with
 * SQLite's message. A Statement keeps the raw handle of its connection, while a Transaction points
 * at the Connection object itself. Both must therefore end before the connection does, and a
 * Connection must not be moved while a Transaction on it is open. Parameters are bound before the
 * first step, as there is no reset.
 */
#include "history/sqlite.h"

#include <utility>

namespace history::sql {

tolvane::Result<Connection> Connection::open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite hands back a handle even on most failures; it carries the message and must be closed.
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The message has been copied by now, because closing frees the memory it came from; closing a
    // null handle does nothing.
    sqlite3_close(db);
    return tolvane::fail(std::move(message));
  }
  return Connection(db);
}

// The null left behind turns the other object's destructor into a no-op, so the handle is closed
// once.
Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  sqlite3_close(db_);
}

tolvane::Result<void> Connection::execute(const char* fixed_batch) {
  // sqlite3_exec stops at the first error; the effects of earlier statements in the batch are not
  // undone here.
  if (sqlite3_exec(db_, fixed_batch, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return tolvane::fail(message());
  }
  return {};
}

tolvane::Result<void> Connection::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(db_, milliseconds) != SQLITE_OK) return tolvane::fail(message());
  return {};
}

std::string Connection::message() const {
  return sqlite3_errmsg(db_);
}

tolvane::Result<Statement> Statement::prepare(Connection& connection, const char* fixed_sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(connection.handle(), fixed_sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return tolvane::fail(connection.message());
  }
  return Statement(connection.handle(), stmt);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

tolvane::Error Statement::failure() const {
  return tolvane::fail(sqlite3_errmsg(db_));
}

tolvane::Result<void> Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK) {
    return failure();
  }
  return {};
}

tolvane::Result<void> Statement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(stmt_, index, number) != SQLITE_OK) return failure();
  return {};
}

tolvane::Result<void> Statement::bind(int index, const std::optional<std::string>& text_or_null) {
  // The explicit string_view selects the text overload; a std::string would convert equally well
  // to this overload's optional.
  if (text_or_null) return bind(index, std::string_view(*text_or_null));
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) return failure();
  return {};
}

tolvane::Result<bool> Statement::step() {
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      return failure();
  }
}

tolvane::Result<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return tolvane::Error{row.error()};
    if (!*row) return {};
  }
}

std::string Statement::text(int index) const {
  // Fetched before the size, since this call may convert the value and so change its byte count.
  // The pointer does not outlast the next step, hence the copy.
  const auto* bytes = sqlite3_column_text(stmt_, index);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

tolvane::Result<Transaction> Transaction::begin(Connection& connection) {
  // A deferred transaction takes no lock yet, so a busy database may first show up at a later
  // statement.
  auto begun = connection.execute("BEGIN DEFERRED");
  if (!begun) return tolvane::Error{begun.error()};
  return Transaction(connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
  rollback();
}

// Call it at most once: connection_ is null afterwards, whether or not the commit worked, and the
// destructor then has nothing left to do.
tolvane::Result<void> Transaction::commit() {
  auto committed = connection_->execute("COMMIT");
  if (!committed) {
    std::string message = committed.error();
    rollback();
    return tolvane::fail(std::move(message));
  }
  connection_ = nullptr;
  return {};
}

void Transaction::rollback() {
  if (connection_ == nullptr) return;
  // A failed statement may already have ended the transaction; only an open one is rolled back.
  if (sqlite3_get_autocommit(connection_->handle()) == 0) {
    sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  connection_ = nullptr;
}

}  // namespace history::sql
