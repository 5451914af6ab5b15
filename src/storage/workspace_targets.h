// Where a save or a recovery writes: the main file and the backup, each through its links
// (write_target.h), both resolved before anything is written. A main file and backup that lead
// to one file are refused: the backup written there would take the main file's place (and the
// staged new document's, whose rename then fails), so the backup would be no copy at all.
#pragma once

#include <filesystem>

#include "storage/workspace_files.h"
#include "storage/write_target.h"
#include "support/result.h"

namespace storage {

struct WorkspaceTargets {
  WriteTarget main;
  WriteTarget backup;
};

// The targets of `files`, `main_temp` being the main file's temporary file when it is no link
// (workspace.tmp for a save, recovery.tmp for a recovery). Fails as write_target does for either
// file, or with a message naming the file when both lead to the same one (the same name in the
// same folder, however each is reached).
tolvane::Result<WorkspaceTargets> workspace_targets(const WorkspaceFiles& files,
                                                    const std::filesystem::path& main_temp);

}  // namespace storage
