// Request bodies built from files: bounded reads of upload files and multipart/form-data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace engine {

// Reads a file to upload (symbolic links followed): only a regular file of at most 20,000,000
// bytes, never more than that many bytes read even when the file grows meanwhile. Blocking.
tolvane::Result<std::string> read_upload_blocking(const std::string& path);

// The size the file system reports for `path` (links followed), or "Dosya bulunamadı.". Blocking.
tolvane::Result<std::uint64_t> upload_size_blocking(const std::string& path);

// The last component of a path as text ("" when it has none), invalid UTF-8 made U+FFFD.
std::string last_path_component(std::string_view path);

// A multipart/form-data body (RFC 7578) with a random boundary.
class MultipartWriter {
 public:
  MultipartWriter();
  void add_text(std::string_view name, std::string_view value);
  void add_file(std::string_view name, std::string_view filename, std::string_view bytes);
  // The finished body; the writer is spent afterwards.
  std::string finish();
  // The value of the request's content-type header.
  std::string content_type() const { return "multipart/form-data; boundary=" + boundary_; }

 private:
  void open_part(std::string_view name, const std::string* filename);
  std::string boundary_;
  std::string body_;
};

}  // namespace engine
