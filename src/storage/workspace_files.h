// The files of the workspace, all directly in the application data directory.
#pragma once

#include <filesystem>

namespace storage {

struct WorkspaceFiles {
  explicit WorkspaceFiles(const std::filesystem::path& data_directory)
      : directory(data_directory),
        main(data_directory / "workspace.json"),
        temp(data_directory / "workspace.tmp"),
        backup(data_directory / "workspace.backup.json"),
        backup_temp(data_directory / "workspace.backup.tmp"),
        damaged(data_directory / "workspace.damaged.json"),
        recovery_temp(data_directory / "recovery.tmp") {}

  std::filesystem::path directory;
  std::filesystem::path main;           // the current document
  std::filesystem::path temp;           // a save's new document before it replaces `main`
  std::filesystem::path backup;         // the previous valid document, keychain values scrubbed
  std::filesystem::path backup_temp;    // a new backup before it replaces `backup`
  std::filesystem::path damaged;        // the main file as it was before the last recovery
  std::filesystem::path recovery_temp;  // the backup's bytes on their way to `main`
};

}  // namespace storage
