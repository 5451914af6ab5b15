// Replacing a file so that a reader, or the file system after a crash, finds either the whole
// old content or the whole new content, never a mixture: the new bytes go to a temporary file
// beside the target, reach stable storage, and the temporary file is renamed over the target.
// Every file written here is owner-only (0600).
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace storage {

// Writes `bytes` to a new owner-only file at `path`, flushes the data to stable storage and
// closes it. Whatever stood at `path` before goes first, whatever its kind: a file, a symbolic
// link (its target is never touched), a directory with everything in it. The file is created
// exclusively and without following a link, so nothing placed there meanwhile is written through.
tolvane::Result<void> write_synced(const std::filesystem::path& path, std::string_view bytes);

// Removes whatever stands at `path`, whatever its kind, without following a link; nothing there
// is fine.
tolvane::Result<void> remove_entry(const std::filesystem::path& path);

// rename(2): `from` replaces `to` in one step.
tolvane::Result<void> rename_over(const std::filesystem::path& from,
                                  const std::filesystem::path& to);

// Flushes the entries of `directory` (renames included) to stable storage.
tolvane::Result<void> sync_directory(const std::filesystem::path& directory);

// The whole replacement: `temp` written with write_synced, renamed over `target`, and the
// directory of `target` synced. On failure `target` is as it was, unless only the final
// directory flush failed.
tolvane::Result<void> write_atomic(const std::filesystem::path& temp,
                                   const std::filesystem::path& target, std::string_view bytes);

}  // namespace storage
