// The recovery: the backup, once it reads, parses and validates, replaces the main file byte for
// byte (through recovery.tmp and a rename), after the main file has been copied aside. A main
// file kept as a symbolic link is written through it; one that leads to no regular file, or to
// the backup's own file, is refused before anything is written (workspace_targets.h).
#include "storage/commands.h"
#include "storage/file_access.h"
#include "storage/validate.h"
#include "storage/whole_document.h"
#include "storage/workspace_files.h"
#include "storage/workspace_targets.h"
#include "storage/write_atomic.h"

namespace storage {
namespace {

tolvane::Result<void> keep_damaged_copy(const WorkspaceFiles& files) {
  if (!file_exists(files.main)) return {};
  auto bytes = read_file(files.main);
  if (!bytes.ok()) return tolvane::fail(bytes.error());
  if (!bytes->has_value()) return {};
  return write_synced(files.damaged, **bytes);
}

tolvane::Result<void> put_in_place(const WorkspaceFiles& files, const std::string& bytes) {
  // A backup that is the main file itself holds nothing to recover.
  auto targets = workspace_targets(files, files.recovery_temp);
  if (!targets.ok()) return tolvane::fail(targets.error());
  const WriteTarget& main = targets->main;
  if (auto copied = keep_damaged_copy(files); !copied.ok()) return copied;
  if (auto written = write_synced(main.temp, bytes); !written.ok()) return written;
  return rename_over(main.temp, main.file);
}

}  // namespace

tolvane::Result<json::Value> recover_workspace(const std::filesystem::path& data_directory) {
  const WorkspaceFiles files(data_directory);
  auto bytes = read_file(files.backup);
  if (!bytes.ok() || !bytes->has_value()) {
    return tolvane::fail("Kurtarılabilir yedek bulunamadı.");
  }
  auto document = read_whole_document(**bytes);
  if (!document.ok()) return tolvane::fail("Yedek dosyası da bozuk.");
  if (auto valid = validate(*document); !valid.ok()) return tolvane::fail(valid.error());
  if (auto placed = put_in_place(files, **bytes); !placed.ok()) {
    return tolvane::fail(placed.error());
  }
  return std::move(*document);
}

}  // namespace storage
