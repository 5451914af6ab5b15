/*
 * Turns POSIX descriptor calls into results: a call that fails is followed at once by
 * last_error(), which must read errno before another call can overwrite it. Opening goes through
 * one retrying helper, and the number then belongs to one object, with -1 marking an object that
 * owns nothing. Moves and close() take the number out with std::exchange, so the destructor does
 * not close it again.
 */
#include "storage/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace storage {

std::string error_text(int error_number) {
  return std::system_category().message(error_number);
}

tolvane::Error last_error() {
  return tolvane::fail(error_text(errno));
}

namespace {

// A new descriptor, or -1 with errno set.
int open_retrying(const std::filesystem::path& path, int flags, mode_t mode) {
  int fd;
  do {
    // A signal can interrupt an open that blocks, and the same call is then repeated. O_CLOEXEC
    // goes into the open itself, so a fork and exec on another thread cannot slip in before the
    // flag is set.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

tolvane::Result<FileDescriptor> FileDescriptor::open(const std::filesystem::path& path, int flags,
                                                     mode_t mode) {
  const int fd = open_retrying(path, flags, mode);
  if (fd < 0) return last_error();
  return FileDescriptor(fd);
}

tolvane::Result<std::optional<FileDescriptor>> FileDescriptor::open_if_exists(
    const std::filesystem::path& path, int flags) {
  const int fd = open_retrying(path, flags, 0);
  if (fd >= 0) return std::optional<FileDescriptor>(FileDescriptor(fd));
  // ENOENT also comes from a missing parent directory, which therefore counts as nothing too;
  // other errors, such as EACCES, remain failures.
  if (errno == ENOENT) return std::optional<FileDescriptor>();
  return last_error();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

tolvane::Result<void> FileDescriptor::write_all(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // write(2) may take fewer bytes than offered: if 4 of 10 are written, the next round offers
    // the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

tolvane::Result<std::string> FileDescriptor::read_all() const {
  std::string bytes;
  struct stat info {};
  // The size is only a hint for reserving memory. A failed fstat or a size of 0 skips it, and the
  // loop still reads to end of file.
  if (::fstat(fd_, &info) == 0 && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

tolvane::Result<void> FileDescriptor::sync_data() const {
  if (::fdatasync(fd_) != 0) return last_error();
  return {};
}

tolvane::Result<void> FileDescriptor::sync() const {
  if (::fsync(fd_) != 0) return last_error();
  return {};
}

tolvane::Result<void> FileDescriptor::set_blocking() const {
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return last_error();
  return {};
}

tolvane::Result<void> FileDescriptor::close() {
  // Ownership ends before close(2) runs, so neither the destructor nor a second call touches the
  // number again; a second call returns success.
  const int fd = std::exchange(fd_, -1);
  // After close(2) fails the descriptor is released all the same; only the report remains.
  if (fd >= 0 && ::close(fd) != 0) return last_error();
  return {};
}

}  // namespace storage
