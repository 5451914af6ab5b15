/*
 * Reads and probes files by path. read_file checks the file's kind twice, by path before opening
 * and on the open descriptor afterwards, since the path may lead elsewhere in between. A missing
 * file is a success without a value, distinct from an error.
 */
#include "storage/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "storage/file_descriptor.h"

namespace storage {
namespace {

tolvane::Result<void> regular_kind(const struct stat& info, const std::filesystem::path& path) {
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return tolvane::fail(error_text(EISDIR));
  return tolvane::fail(resolved_name(path) +
                       " normal bir dosya değil (aygıt, FIFO ya da soket); proje dosyaları normal "
                       "dosya olmalı.");
}

}  // namespace

tolvane::Result<void> regular_or_missing(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // stat follows links, so a link whose target is missing also counts as missing.
    if (errno == ENOENT) return {};
    return last_error();
  }
  return regular_kind(info, path);
}

tolvane::Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
  if (auto regular = regular_or_missing(path); !regular.ok()) return tolvane::fail(regular.error());
  // Checked again on the open file: a FIFO put in its place since would answer a blocking open
  // only when a writer came.
  auto file = FileDescriptor::open_if_exists(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!file.ok()) return tolvane::fail(file.error());
  if (!file->has_value()) return std::optional<std::string>();
  struct stat info {};
  // fstat describes the file that was opened, whatever the path names by now.
  if (::fstat((*file)->get(), &info) != 0) return last_error();
  if (auto regular = regular_kind(info, path); !regular.ok()) return tolvane::fail(regular.error());
  // Non-blocking mode was needed only for the open; it is switched off before the contents are
  // read.
  if (auto blocking = (*file)->set_blocking(); !blocking.ok()) {
    return tolvane::fail(blocking.error());
  }
  auto bytes = (*file)->read_all();
  if (!bytes.ok()) return tolvane::fail(bytes.error());
  return std::optional<std::string>(std::move(*bytes));
}

std::string resolved_name(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload reports a link loop, for example, without throwing, and the unresolved
  // path is used.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return (error ? path : resolved).string();
}

bool file_exists(const std::filesystem::path& path) {
  struct stat info {};
  // Any stat failure gives false, including a folder that may not be searched.
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace storage
