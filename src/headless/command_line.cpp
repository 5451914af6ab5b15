/*
 * Turns option and path pairs into canonical paths, giving up at the first bad pair so that no
 * partial list comes back.
 */
#include "headless/command_line.h"

#include <algorithm>

#include "support/utf8.h"
#include "uploads/allowed_files.h"

namespace headless {

tolvane::Result<std::vector<std::string>> read_command_line(
    std::span<const std::string_view> args) {
  if (!std::all_of(args.begin(), args.end(),
                   [](std::string_view arg) { return tolvane::is_utf8(arg); }))
    return tolvane::fail(std::string(kUsage));
  std::vector<std::string> allowed;
  for (std::size_t at = 0; at < args.size(); at += 2) {
    // Tested first so that `args[at + 1]` stays in range: of three arguments, `at` = 2 has no path
    // after it.
    if (at + 1 == args.size() || args[at] != "--allow-file") {
      return tolvane::fail(std::string(kUsage));
    }
    auto canonical = uploads::canonical_path(args[at + 1]);
    if (!canonical) return tolvane::fail(std::string(kUploadFileNotFound));
    allowed.push_back(std::move(*canonical));
  }
  return allowed;
}

}  // namespace headless
