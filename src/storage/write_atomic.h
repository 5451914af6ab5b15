// Replacing a file so that a reader, or the file system after a crash, finds either the whole
// old content or the whole new content, never a mixture: the new bytes go to a temporary file
// beside the target, reach stable storage, and the temporary file is renamed over the target.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace storage {

// The main workspace file is owner-only; the backup and a file placed by recovery get the
// default mode (0666 less the file-creation mask) inside the owner-only data directory.
enum class FileMode { OwnerOnly, Default };

// Creates or truncates `path` (OwnerOnly: mode 0600, also when it already existed), writes
// `bytes`, flushes the data to stable storage and closes it.
tolvane::Result<void> write_synced(const std::filesystem::path& path, std::string_view bytes,
                                   FileMode mode);

// rename(2): `from` replaces `to` in one step.
tolvane::Result<void> rename_over(const std::filesystem::path& from,
                                  const std::filesystem::path& to);

// Flushes the entries of `directory` (renames included) to stable storage.
tolvane::Result<void> sync_directory(const std::filesystem::path& directory);

// The whole replacement: `temp` written with write_synced, renamed over `target`, and the
// directory of `target` synced. On failure `target` is as it was, unless only the final
// directory flush failed.
tolvane::Result<void> write_atomic(const std::filesystem::path& temp,
                                   const std::filesystem::path& target, std::string_view bytes,
                                   FileMode mode);

}  // namespace storage
