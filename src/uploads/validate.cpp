/*
 * Gathers the paths a request names and leaves the verdict to the registry, by path before the
 * send and by descriptor once a file is open.
 */
#include "uploads/validate.h"

#include <string>
#include <vector>

namespace uploads {
namespace {

std::vector<std::string> paths_to_check(const engine::RequestInput& input) {
  std::vector<std::string> paths;
  if (input.file_path) paths.push_back(*input.file_path);
  for (const auto& part : input.multipart) {
    if (part.enabled && part.type == "file" && part.path) paths.push_back(*part.path);
  }
  return paths;
}

}  // namespace

tolvane::Result<void> validate(const engine::RequestInput& input, const AllowedFiles& allowed) {
  // An empty list still goes to admit, so a broken registry refuses even requests without files.
  return allowed.admit(paths_to_check(input));
}

engine::UploadCheck opened_file_check(const AllowedFiles& allowed) {
  return [&allowed](int fd) { return allowed.admit_open(fd); };
}

}  // namespace uploads
