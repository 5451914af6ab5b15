// An owned POSIX file descriptor, and the text of the last system error. Every failure is the
// system's own error text ("No such file or directory", "Permission denied").
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/result.h"

namespace storage {

// The system's text for an errno value.
std::string error_text(int error_number);

// A failure carrying the text of the current errno.
tolvane::Error last_error();

class FileDescriptor {
 public:
  // open(2) with O_CLOEXEC added.
  static tolvane::Result<FileDescriptor> open(const std::filesystem::path& path, int flags,
                                              mode_t mode = 0);
  // The same, but a missing file is nothing rather than a failure.
  static tolvane::Result<std::optional<FileDescriptor>> open_if_exists(
      const std::filesystem::path& path, int flags);

  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }

  // Writes every byte, resuming after short writes and interruptions.
  tolvane::Result<void> write_all(std::string_view bytes) const;
  // The whole remaining content.
  tolvane::Result<std::string> read_all() const;
  // fdatasync(2): the data (and the size needed to read it back) on stable storage.
  tolvane::Result<void> sync_data() const;
  // fsync(2): for a directory, its entries on stable storage.
  tolvane::Result<void> sync() const;
  // Clears O_NONBLOCK, for reads that wait for their data again.
  tolvane::Result<void> set_blocking() const;
  // Closes now and reports a failure, which a destructor could not.
  tolvane::Result<void> close();

 private:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace storage
