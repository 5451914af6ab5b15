// The interface files embedded in the executable at build time, each compressed with Brotli.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "support/result.h"

namespace assets {

struct EmbeddedFile {
  std::string_view path;  // relative to the interface root, "/"-separated: "index.html"
  std::span<const unsigned char> brotli;
  std::size_t size;  // bytes after decompression
};

// Every embedded file, sorted by path.
std::span<const EmbeddedFile> embedded_files();

// The file with exactly this path, or null.
const EmbeddedFile* find_embedded(std::string_view path);

// The file's original bytes.
tolvane::Result<std::string> decompress(const EmbeddedFile& file);

}  // namespace assets
