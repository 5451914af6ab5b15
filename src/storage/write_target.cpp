#include "storage/write_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "storage/file_access.h"
#include "storage/file_descriptor.h"

namespace storage {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMostLinks = 40;

constexpr const char* kLinksLoop =
    "Bağlantıları bir döngüye giriyor ya da çok uzun bir zincir oluşturuyor.";

bool names_link(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The refusal of `path`, whose `problem` is one sentence: the user fixes the entry they keep at
// `path`, so it is named as it stands, not where its links lead.
tolvane::Error unwritable(TargetRole role, const std::filesystem::path& path,
                          const std::string& problem) {
  if (role == TargetRole::backup) {
    return tolvane::fail("Yedek dosyası " + path.string() + " yazılamıyor: " + problem +
                         " Proje dosyası değiştirilmedi.");
  }
  return tolvane::fail("Proje dosyası " + path.string() + " yazılamıyor: " + problem +
                       " Hiçbir dosya değiştirilmedi.");
}

// What keeps any file from being written at `file`, the end of the links from `path`: a folder
// there, a loop on the way to it, or, for a link, a missing folder around it (the data directory
// itself is created by the save). Nothing when a file could be.
std::optional<std::string> dead_end(const std::filesystem::path& path,
                                    const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) return std::nullopt;
    if (file == path) return std::string("Bu bir klasör.");
    return "Bir klasöre bağlanıyor: " + resolved_name(file) + ".";
  }
  if (errno == ELOOP) return std::string(kLinksLoop);
  if (errno != ENOENT || file == path) return std::nullopt;
  const std::filesystem::path folder = file.parent_path();
  if (::stat(folder.c_str(), &info) == 0 || errno != ENOENT) return std::nullopt;
  return "Var olmayan bir klasöre bağlanıyor: " + resolved_name(folder) + ".";
}

}  // namespace

tolvane::Result<WriteTarget> write_target(const std::filesystem::path& path,
                                          const std::filesystem::path& temp, TargetRole role) {
  std::filesystem::path file = path;
  for (int links = 0; names_link(file); ++links) {
    if (links == kMostLinks) return unwritable(role, path, kLinksLoop);
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(file, error);
    if (error) return tolvane::fail(error.message());
    // Joined, not normalised: "dir/../x" must mean what the kernel makes of it when "dir" is
    // itself a link, as it does when it follows the link.
    file = file.parent_path() / next;
  }
  if (auto problem = dead_end(path, file)) return unwritable(role, path, *problem);
  if (!file.has_filename()) return tolvane::fail(error_text(EISDIR));
  // Renamed over, a FIFO or a device would be replaced, not written to.
  if (auto regular = regular_or_missing(file); !regular.ok()) return tolvane::fail(regular.error());
  if (file == path) return WriteTarget{path, temp};  // no link
  // The folder is the user's, not ours: a name of our own, hidden, that no other program's file
  // is likely to have, since whatever stands at the temporary file's place is removed first.
  return WriteTarget{file, file.parent_path() / ("." + file.filename().string() + ".tolvane.tmp")};
}

}  // namespace storage
