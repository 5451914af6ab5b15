// Reading, probing and copying whole files. Failures carry the system's error text, or a message
// of their own for a file that is not a regular one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/result.h"

namespace storage {

// Nothing when `path` (its links followed) is a regular file or does not exist. Anything else is
// refused from its metadata alone, never opened: a directory with the system's text for EISDIR;
// a FIFO, a device or a socket, which reading would block on or a save would replace, with a
// message naming the file it is.
tolvane::Result<void> regular_or_missing(const std::filesystem::path& path);

// The bytes of `path`; nothing when the file does not exist. Only a regular file is read (as
// regular_or_missing), and its opening never waits, even for a FIFO put in its place meanwhile.
tolvane::Result<std::optional<std::string>> read_file(const std::filesystem::path& path);

// `path` with its links resolved, for messages: a link to /dev/null is named /dev/null. `path`
// itself when it cannot be resolved.
std::string resolved_name(const std::filesystem::path& path);

// True when the file system reports anything for `path` (its metadata can be read).
bool file_exists(const std::filesystem::path& path);

}  // namespace storage
