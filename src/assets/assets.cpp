/*
 * Looks up embedded files by path and unpacks them in memory.
 */
#include <brotli/decode.h>

#include <algorithm>

#include "assets/embedded.h"

namespace assets {

const EmbeddedFile* find_embedded(std::string_view path) {
  auto files = embedded_files();
  // Binary search, which relies on the files being sorted by path. It yields the first path not
  // less than the wanted one: "index.htm" may land on "index.html", hence the equality check.
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
  return it != files.end() && it->path == path ? &*it : nullptr;
}

tolvane::Result<std::string> decompress(const EmbeddedFile& file) {
  std::string out(file.size, '\0');
  // Passed in as the buffer's capacity and set to the bytes written; a shorter result than
  // declared is also an error.
  std::size_t size = out.size();
  auto status = BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &size,
                                        reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != file.size) {
    return tolvane::fail("embedded file " + std::string(file.path) + " cannot be decompressed");
  }
  return out;
}

}  // namespace assets
