// Replacing a file all at once: the new bytes go to a temporary file beside the target, which is
// made executable, flushed to disk and renamed over the target, and the directory is flushed. A
// reader sees the old file or the new one, never a part; on failure the target is untouched and
// the temporary file removed.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace updater {

tolvane::Result<void> replace_executable(const std::filesystem::path& target,
                                         std::string_view bytes);

}  // namespace updater
