#include "uploads/allowed_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace uploads {
namespace {

constexpr std::string_view kRegistryLocked = "Dosya kaydı kilitli.";
constexpr std::string_view kNotFound = "Yükleme dosyası bulunamadı; tekrar seçin.";
constexpr std::string_view kNotChosen =
    "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.";

// Whether `path` names the very file open at `fd`. The kernel reports a removed name with
// " (deleted)" after it, which may itself be a chosen path: the device and inode tell.
bool names_open_file(const std::string& path, int fd) {
  struct stat named {};
  struct stat opened {};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &opened) != 0) return false;
  return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

tolvane::Result<std::string> opened_path(int fd) {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  if (error) return tolvane::fail(error.message());
  return path.string();
}

tolvane::Result<std::string> canonical_path(std::string_view path) {
  // The operating system reads a path only up to its first NUL, so a text holding one would
  // resolve as a different, shorter path.
  if (path.find('\0') != std::string_view::npos) return tolvane::fail("the path holds a NUL byte");
  std::error_code error;
  auto canonical = std::filesystem::canonical(std::filesystem::path(path), error);
  if (error) return tolvane::fail(error.message());
  return canonical.string();
}

AllowedFiles::AllowedFiles(const std::vector<std::string>& canonical_paths)
    : paths_(canonical_paths.begin(), canonical_paths.end()) {}

tolvane::Result<void> AllowedFiles::add(std::string canonical) {
  auto locked = paths_.lock();
  if (!locked) return tolvane::fail(std::string(kRegistryLocked));
  (*locked)->insert(std::move(canonical));
  return {};
}

tolvane::Result<void> AllowedFiles::admit(const std::vector<std::string>& paths) const {
  auto locked = paths_.lock();
  if (!locked) return tolvane::fail(std::string(kRegistryLocked));
  for (const auto& path : paths) {
    auto canonical = canonical_path(path);
    if (!canonical) return tolvane::fail(std::string(kNotFound));
    if (!(*locked)->contains(*canonical)) return tolvane::fail(std::string(kNotChosen));
  }
  return {};
}

tolvane::Result<void> AllowedFiles::admit_open(int fd) const {
  auto locked = paths_.lock();
  if (!locked) return tolvane::fail(std::string(kRegistryLocked));
  auto path = opened_path(fd);
  if (!path || !(*locked)->contains(*path) || !names_open_file(*path, fd)) {
    return tolvane::fail(std::string(kNotChosen));
  }
  return {};
}

}  // namespace uploads
