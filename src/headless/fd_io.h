// Reading and writing the program's standard streams through their file descriptors.
#pragma once

#include <initializer_list>
#include <string_view>

#include "headless/line_reader.h"
#include "support/result.h"

namespace headless {

// A source reading `fd`; interrupted reads are retried.
Source fd_source(int fd);

// Writes every byte of `bytes` to `fd` or fails with the system's reason.
tolvane::Result<void> write_all(int fd, std::string_view bytes);

// The same for `pieces` one after the other, gathered into as few writes as the system allows.
tolvane::Result<void> write_all(int fd, std::initializer_list<std::string_view> pieces);

}  // namespace headless
