#include "storage/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "storage/file_descriptor.h"

namespace storage {

tolvane::Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
  auto file = FileDescriptor::open_if_exists(path, O_RDONLY);
  if (!file.ok()) return tolvane::fail(file.error());
  if (!file->has_value()) return std::optional<std::string>();
  auto bytes = (*file)->read_all();
  if (!bytes.ok()) return tolvane::fail(bytes.error());
  return std::optional<std::string>(std::move(*bytes));
}

bool file_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace storage
