// The runner's command line: zero or more pairs of the option "--allow-file" and a path to a
// file that requests may upload.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace headless {

inline constexpr std::string_view kUsage = "Usage: tolvane-http [--allow-file PATH]";
inline constexpr std::string_view kUploadFileNotFound = "Upload file not found";

// The canonical path of each PATH, in command-line order (a path given twice stands twice).
// `args` are those after the program name. Fails with kUsage when any of them is not UTF-8 text;
// otherwise pairs are taken in order and the first faulty one decides: kUsage when it is
// incomplete or its first is not exactly "--allow-file", kUploadFileNotFound when its PATH does
// not resolve.
tolvane::Result<std::vector<std::string>> read_command_line(std::span<const std::string_view> args);

}  // namespace headless
