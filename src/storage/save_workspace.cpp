// The save: the new document is written beside the main file and synced; the previous main
// file, when valid, becomes the scrubbed backup (itself replaced atomically); then the new
// document is renamed over the main file and the directory is synced. Killed at any moment, the
// directory holds a complete main file and, when there is one, a complete valid backup. A main
// file or backup kept as a symbolic link is written through it; where either would land on no
// regular file, or both on one file, the save is refused before anything is written
// (workspace_targets.h).
#include <sys/stat.h>

#include <optional>
#include <system_error>

#include "json/writer.h"
#include "storage/commands.h"
#include "storage/file_access.h"
#include "storage/file_descriptor.h"
#include "storage/protect_backup.h"
#include "storage/validate.h"
#include "storage/whole_document.h"
#include "storage/workspace_files.h"
#include "storage/workspace_targets.h"
#include "storage/write_atomic.h"

namespace storage {
namespace {

constexpr mode_t kOwnerOnlyDirectory = 0700;

tolvane::Result<void> prepare_directory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return tolvane::fail(error.message());
  if (::chmod(directory.c_str(), kOwnerOnlyDirectory) != 0) return last_error();
  return {};
}

// The previous main file as a document, or nothing when it is missing, unreadable, not a whole
// JSON document or not a valid workspace: a damaged main file never becomes the backup.
std::optional<json::Value> valid_previous(const WorkspaceFiles& files) {
  auto bytes = read_file(files.main);
  if (!bytes.ok() || !bytes->has_value()) return std::nullopt;
  auto document = read_whole_document(**bytes);
  if (!document.ok() || !validate(*document).ok()) return std::nullopt;
  return std::move(*document);
}

tolvane::Result<void> refresh_backup(const WorkspaceFiles& files, const WriteTarget& backup,
                                     const json::Value& next) {
  std::optional<json::Value> previous = valid_previous(files);
  if (!previous) return {};  // the existing backup, if any, stays as it is
  protect_backup(*previous, next);
  return write_atomic(backup.temp, backup.file, json::write_pretty(*previous));
}

// A recovery stopped before its rename leaves recovery.tmp behind, which only a later recovery
// would replace. It holds nothing but a copy of the backup, so a save clears it; an entry that
// cannot be removed does not fail the save.
void remove_stale_recovery(const WorkspaceFiles& files) {
  (void)remove_entry(files.recovery_temp);
}

}  // namespace

tolvane::Result<json::Value> save_workspace(const std::filesystem::path& data_directory,
                                            const json::Value& workspace) {
  if (auto valid = validate(workspace); !valid.ok()) return tolvane::fail(valid.error());
  const WorkspaceFiles files(data_directory);
  auto targets = workspace_targets(files, files.temp);
  if (!targets.ok()) return tolvane::fail(targets.error());
  const WriteTarget& main = targets->main;
  if (auto directory = prepare_directory(files.directory); !directory.ok()) {
    return tolvane::fail(directory.error());
  }
  if (auto staged = write_synced(main.temp, json::write_pretty(workspace)); !staged.ok()) {
    return tolvane::fail(staged.error());
  }
  if (auto backup = refresh_backup(files, targets->backup, workspace); !backup.ok()) {
    return tolvane::fail(backup.error());
  }
  if (auto renamed = rename_over(main.temp, main.file); !renamed.ok()) {
    return tolvane::fail(renamed.error());
  }
  remove_stale_recovery(files);
  if (auto synced = sync_directory(main.file.parent_path()); !synced.ok()) {
    return tolvane::fail(synced.error());
  }
  return json::Value(nullptr);
}

}  // namespace storage
