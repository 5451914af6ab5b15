// Reading, probing and copying whole files. Failures carry the system's error text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/result.h"

namespace storage {

// The bytes of `path`; nothing when the file does not exist.
tolvane::Result<std::optional<std::string>> read_file(const std::filesystem::path& path);

// True when the file system reports anything for `path` (its metadata can be read).
bool file_exists(const std::filesystem::path& path);

}  // namespace storage
