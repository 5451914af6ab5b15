#include "storage/workspace_targets.h"

#include <sys/stat.h>

#include <string>

#include "storage/file_access.h"

namespace storage {
namespace {

std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// One name in one folder: the folders compared by identity, since links to the same folder
// spell it differently; by their spelling alone when one is missing (nothing can be written
// there then).
bool same_entry(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.filename() != b.filename()) return false;
  struct stat folder_a {};
  struct stat folder_b {};
  if (::stat(folder_of(a).c_str(), &folder_a) != 0 ||
      ::stat(folder_of(b).c_str(), &folder_b) != 0) {
    return a.lexically_normal() == b.lexically_normal();
  }
  return folder_a.st_dev == folder_b.st_dev && folder_a.st_ino == folder_b.st_ino;
}

}  // namespace

tolvane::Result<WorkspaceTargets> workspace_targets(const WorkspaceFiles& files,
                                                    const std::filesystem::path& main_temp) {
  auto main = write_target(files.main, main_temp, TargetRole::main);
  if (!main.ok()) return tolvane::fail(main.error());
  auto backup = write_target(files.backup, files.backup_temp, TargetRole::backup);
  if (!backup.ok()) return tolvane::fail(backup.error());
  if (same_entry(main->file, backup->file)) {
    return tolvane::fail(
        "Proje dosyası ile yedeği aynı dosyayı gösteriyor: " + resolved_name(main->file) +
        ". Yedek ayrı bir dosya olmalı; bağlantıları düzeltin.");
  }
  return WorkspaceTargets{std::move(*main), std::move(*backup)};
}

}  // namespace storage
