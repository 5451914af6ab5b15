#include "history/database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace history {
namespace {

// Run at every open; creates only what is missing and never alters what exists.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL; "
    "CREATE TABLE IF NOT EXISTS exchanges(id TEXT PRIMARY KEY, created_at INTEGER NOT NULL, "
    "collection_id TEXT NOT NULL, payload TEXT NOT NULL); "
    "CREATE INDEX IF NOT EXISTS history_order ON exchanges(created_at DESC,id DESC); "
    "CREATE TABLE IF NOT EXISTS flow_runs(id TEXT PRIMARY KEY, created_at INTEGER NOT NULL, "
    "flow_id TEXT NOT NULL, payload TEXT NOT NULL); "
    "CREATE INDEX IF NOT EXISTS flow_runs_order ON flow_runs(created_at DESC);";

// Every operation opens a connection of its own, so its page cache starts cold and is dropped at
// close: a cache larger than one operation's working set is never reused. A small one keeps each
// operation from allocating (and returning) megabytes of pages while it streams through payloads.
constexpr const char* kCacheSize = "PRAGMA cache_size=32";

constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

tolvane::Result<void> create_parent(const std::filesystem::path& path) {
  if (!path.has_parent_path()) return {};
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return tolvane::fail(ec.message());
  return {};
}

// Creates the database file owner-only when it is missing, so that it is never readable by
// others, not even between its creation and the first chmod.
tolvane::Result<void> create_owner_only(const std::filesystem::path& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return tolvane::fail(std::system_category().message(errno));
  ::close(fd);
  return {};
}

tolvane::Result<void> make_owner_only(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::replace, ec);
  if (ec) return tolvane::fail(ec.message());
  return {};
}

// The write-ahead log and the shared-memory file take the database file's mode when SQLite
// creates them; ones left from earlier with other bits are set to it too.
tolvane::Result<void> make_companions_owner_only(const std::filesystem::path& path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path companion = path.string() + suffix;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) continue;
    if (auto owned = make_owner_only(companion); !owned) return owned;
  }
  return {};
}

}  // namespace

std::filesystem::path db_path(const std::filesystem::path& data_dir) {
  return data_dir / "history.sqlite";
}

tolvane::Result<sql::Connection> open(const std::filesystem::path& path) {
  if (auto made = create_parent(path); !made) return tolvane::Error{made.error()};
  if (auto created = create_owner_only(path); !created) {
    return tolvane::fail("Geçmiş açılamadı: " + created.error());
  }
  auto connection = sql::Connection::open(path, kOpenFlags);
  if (!connection) return tolvane::fail("Geçmiş açılamadı: " + connection.error());
  if (auto timed = connection->set_busy_timeout(kBusyTimeoutMs); !timed) {
    return tolvane::Error{timed.error()};
  }
  // The mode is set before the schema runs: SQLite gives the -wal and -shm files it creates the
  // database file's mode, so they are owner-only from the start as well.
  if (auto owned = make_owner_only(path); !owned) return tolvane::Error{owned.error()};
  if (auto schema = connection->execute(kSchema); !schema) return tolvane::Error{schema.error()};
  if (auto owned = make_companions_owner_only(path); !owned) return tolvane::Error{owned.error()};
  if (auto cache = connection->execute(kCacheSize); !cache) return tolvane::Error{cache.error()};
  return connection;
}

}  // namespace history
