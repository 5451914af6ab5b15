// Shared test fixtures: a scratch directory, documents from JSON text, and file helpers.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "json/value.h"

namespace storagetest {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The document of `text`; aborts the test binary on malformed fixture text.
json::Value doc(std::string_view text);

// A small workspace that passes the check and has one of every checked record: a global row,
// a flow with a step and an assertion, a collection with an environment, a folder and a request
// with a response binding and a multipart part.
json::Value minimal_workspace();

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::string_view bytes);
// The permission bits of `path`.
mode_t mode_of(const std::filesystem::path& path);

}  // namespace storagetest
