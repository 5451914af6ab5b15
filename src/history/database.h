// The history database: where it lives and how every operation opens it. Each operation opens its
// own connection and closes it when it returns; SQLite's locking in WAL mode orders the writers.
#pragma once

#include <filesystem>

#include "history/sqlite.h"
#include "support/result.h"

namespace history {

// How long a connection waits for another connection's lock before it fails as busy.
inline constexpr int kBusyTimeoutMs = 3000;

// The history file, `history.sqlite`, inside the application data directory.
std::filesystem::path db_path(const std::filesystem::path& data_dir);

// A fresh connection to the database at `path`: missing parent directories are created, the file
// is created when missing, the busy timeout is set, the schema is created where missing, and the
// file's permission bits are set to 0600 (again at every open). The failure is one message text:
// "Geçmiş açılamadı: " and SQLite's message when the file cannot be opened, otherwise the
// message of the file system or database step that failed.
tolvane::Result<sql::Connection> open(const std::filesystem::path& path);

}  // namespace history
