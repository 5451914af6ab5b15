/*
 * Replaces a file through small steps, each reporting failure as a result so that the sequence
 * stops there. write_atomic clears the temporary path, writes and flushes the new file, renames
 * it, then flushes the directory. Were the rename to reach the disk before the data, a crash could
 * leave the target empty or partial.
 */
#include "storage/write_atomic.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <system_error>

#include "storage/file_descriptor.h"

namespace storage {
namespace {

constexpr mode_t kOwnerOnly = 0600;

}  // namespace

tolvane::Result<void> remove_entry(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) return tolvane::fail(error.message());
  return {};
}

tolvane::Result<void> write_synced(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL below fails on an existing entry, so a leftover from an interrupted write has to go
  // first.
  if (auto removed = remove_entry(path); !removed.ok()) return removed;
  auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kOwnerOnly);
  if (!file.ok()) return tolvane::fail(file.error());
  // The creation mode is reduced by the file-creation mask; the file must end up 0600 whatever the
  // mask.
  if (::fchmod(file->get(), kOwnerOnly) != 0) return last_error();
  if (auto written = file->write_all(bytes); !written.ok()) return written;
  if (auto synced = file->sync_data(); !synced.ok()) return synced;
  // Closing can still report a write error, so its result decides the outcome too.
  return file->close();
}

tolvane::Result<void> rename_over(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
  // Both paths must be on one file system, and a link at `to` is itself replaced, not followed.
  if (std::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

tolvane::Result<void> sync_directory(const std::filesystem::path& directory) {
  auto handle = FileDescriptor::open(directory, O_RDONLY | O_DIRECTORY);
  if (!handle.ok()) return tolvane::fail(handle.error());
  if (auto synced = handle->sync(); !synced.ok()) return synced;
  return handle->close();
}

tolvane::Result<void> write_atomic(const std::filesystem::path& temp,
                                   const std::filesystem::path& target, std::string_view bytes) {
  if (auto written = write_synced(temp, bytes); !written.ok()) return written;
  if (auto renamed = rename_over(temp, target); !renamed.ok()) return renamed;
  // A bare name such as "workspace.json" has an empty parent path, which cannot be opened; "."
  // stands for the same folder.
  const std::filesystem::path directory = target.parent_path();
  return sync_directory(directory.empty() ? std::filesystem::path(".") : directory);
}

}  // namespace storage
