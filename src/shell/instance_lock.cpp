/*
 * Holds the folder lock through one descriptor: take() opens and locks it, moves hand it on, and
 * release() or the destructor closes it, with -1 meaning nothing is held.
 */
#include "shell/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "shell/system_language.h"

namespace shell {
namespace {

tolvane::Error failure(std::string_view what, const std::filesystem::path& folder, int error) {
  return tolvane::fail(with_system_reason(std::string(what) + ": " + folder.string(), error));
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  release();
}

void InstanceLock::release() {
  // Closing the descriptor gives up the flock; the -1 makes a second release do nothing.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

tolvane::Result<std::optional<InstanceLock>> InstanceLock::take(
    const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failure(kDataFolderNotOpened, folder, errno);
  // LOCK_NB fails at once instead of waiting, and a signal's interruption just tries again.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Saved first, since close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return std::optional<InstanceLock>();
    return failure(kDataFolderNotLocked, folder, error);
  }
  return std::optional<InstanceLock>(InstanceLock(fd));
}

}  // namespace shell
