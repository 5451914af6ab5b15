#include "storage/write_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "storage/file_access.h"
#include "storage/file_descriptor.h"

namespace storage {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMostLinks = 40;

bool names_link(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

tolvane::Result<WriteTarget> write_target(const std::filesystem::path& path,
                                          const std::filesystem::path& temp) {
  std::filesystem::path file = path;
  for (int links = 0; names_link(file); ++links) {
    if (links == kMostLinks) return tolvane::fail(error_text(ELOOP));
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(file, error);
    if (error) return tolvane::fail(error.message());
    // Joined, not normalised: "dir/../x" must mean what the kernel makes of it when "dir" is
    // itself a link, as it does when it follows the link.
    file = file.parent_path() / next;
  }
  if (!file.has_filename()) return tolvane::fail(error_text(EISDIR));
  // Renamed over, a FIFO or a device would be replaced, not written to.
  if (auto regular = regular_or_missing(file); !regular.ok()) return tolvane::fail(regular.error());
  if (file == path) return WriteTarget{path, temp};  // no link
  // The folder is the user's, not ours: a name of our own, hidden, that no other program's file
  // is likely to have, since whatever stands at the temporary file's place is removed first.
  return WriteTarget{file, file.parent_path() / ("." + file.filename().string() + ".tolvane.tmp")};
}

}  // namespace storage
