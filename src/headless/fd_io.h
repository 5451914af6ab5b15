// Reading and writing the program's standard streams through their file descriptors.
#pragma once

#include <string_view>

#include "headless/line_reader.h"
#include "support/result.h"

namespace headless {

// A source reading `fd`; interrupted reads are retried.
Source fd_source(int fd);

// Writes every byte of `bytes` to `fd` or fails with the system's reason.
tolvane::Result<void> write_all(int fd, std::string_view bytes);

}  // namespace headless
