// The files that requests may upload: a registry of the canonical paths of the files the user
// chose in this run of the program. Request descriptions come from outside the native side, so a
// path they name is read only when it resolves to one of these files.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/guarded.h"
#include "support/result.h"

namespace uploads {

// `path` as the file system resolves it: absolute, with every symbolic link, "." and ".."
// resolved. Any kind of entry resolves; a missing entry, a missing directory on the way, a
// permission failure, an empty text or a NUL byte inside is an error carrying the reason.
tolvane::Result<std::string> canonical_path(std::string_view path);

// The path of the file open at `fd` as the kernel reports it (/proc/self/fd/N): absolute, with no
// symbolic link in it, and the name by which the file was opened even when it has other names
// (hard links). Of a file whose name was removed since, the kernel reports the old name with
// " (deleted)" after it. An error carrying the reason when it cannot be read.
tolvane::Result<std::string> opened_path(int fd);

// Canonical paths behind one lock. An operation that fails abnormally (an exception) while it
// holds the lock breaks the registry: every later check is refused with "Dosya kaydı kilitli.".
class AllowedFiles {
 public:
  AllowedFiles() = default;
  explicit AllowedFiles(const std::vector<std::string>& canonical_paths);
  AllowedFiles(const AllowedFiles&) = delete;
  AllowedFiles& operator=(const AllowedFiles&) = delete;

  // Adds a path that is already canonical. Nothing removes a member.
  tolvane::Result<void> add(std::string canonical);

  // Holding the lock throughout, resolves each of `paths` in order and looks it up; the first
  // failing path decides the message:
  //   "Dosya kaydı kilitli."                      the registry is broken (checked before any path)
  //   "Yükleme dosyası bulunamadı; tekrar seçin."  the path does not resolve
  //   "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin."
  //                                                 the resolved path is not a member
  tolvane::Result<void> admit(const std::vector<std::string>& paths) const;

  // Holding the lock, decides whether the file open at `fd` may be read: its opened_path must be
  // a member and must still name that very file (same device and inode). A file opened through
  // a symbolic link is thus judged by the file it reaches, and a file whose name was removed,
  // moved or replaced since it was opened is refused; another name (a hard link) of a member is
  // not a member, as in admit. The failing step decides the message:
  //   "Dosya kaydı kilitli."   the registry is broken
  //   "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin."
  //                            anything else
  tolvane::Result<void> admit_open(int fd) const;

 private:
  mutable tolvane::Guarded<std::set<std::string, std::less<>>> paths_;
};

}  // namespace uploads
