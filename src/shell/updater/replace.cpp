/*
 * Swaps in a new executable through a temporary file, in a fixed order: write, set the mode, sync,
 * close, rename, sync the directory. A failure before or at the rename is returned as
 * InstallFailed with the errno text.
 */
#include "shell/updater/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shell/updater/failure.h"

namespace updater {
namespace {

// Reads errno, so call it before anything else can change it.
tolvane::Error failed(std::string_view step) {
  return fail(Failure::InstallFailed, std::string(step) + ": " + std::strerror(errno));
}

// A write may take only part of the bytes: if 4 of 10 are taken, the view shrinks to the other 6
// and the loop goes on.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes the temporary file completely; false leaves errno set.
bool write_temporary(int fd, std::string_view bytes) {
  // mkostemp creates the file readable and writable by its owner only, hence the fchmod. It
  // precedes fsync so that the flush covers the mode too.
  return write_all(fd, bytes) && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
}

}  // namespace

tolvane::Result<void> replace_executable(const std::filesystem::path& target,
                                         std::string_view bytes) {
  if (!target.has_filename()) return fail(Failure::InstallFailed, "no installed executable");
  const std::filesystem::path dir = target.parent_path();
  // The same directory keeps both names on one file system, which rename requires. mkostemp
  // overwrites the X's in place.
  std::string temporary = (dir / ("." + target.filename().string() + ".update-XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failed("temporary file");

  if (!write_temporary(fd, bytes)) {
    // close and unlink may overwrite errno, which failed() still has to read.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = error;
    return failed("write");
  }
  // close can report a write error that write itself did not.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return failed("write");
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return failed("replace");
  }
  // The rename is durable only once the directory entry is on disk.
  const int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, so failing to open or flush the directory is not
  // reported as a failed install.
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return {};
}

}  // namespace updater
