// Response body capture: decodes the exact codings gzip, deflate and br as chunks arrive, and
// keeps at most a fixed number of decoded bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace engine {

class StreamDecoder;

class BodyCapture {
 public:
  // `content_encoding` is the response's Content-Encoding value; only exactly "gzip", "deflate"
  // or "br" is decoded, anything else (several codings, other letter case) is kept as it came.
  BodyCapture(std::string_view content_encoding, std::size_t limit);
  ~BodyCapture();
  BodyCapture(const BodyCapture&) = delete;
  BodyCapture& operator=(const BodyCapture&) = delete;

  static bool decodes(std::string_view content_encoding);

  // Takes one chunk of the body as received. Returns false when the buffer is full (the chunk was
  // cut and `truncated()` is true), so no more needs to be read; an error when decoding fails.
  tolvane::Result<bool> feed(std::string_view chunk);

  // Reserves room for a body declared this long (up to the limit) so the buffer is not copied
  // while it grows. Only a hint; decoded bodies grow as they come.
  void expect(std::uint64_t declared_length);

  // After the last chunk: an error when a compressed stream ended early.
  tolvane::Result<void> finish();

  bool truncated() const { return truncated_; }
  std::string take() { return std::move(bytes_); }

 private:
  // Appends decoded bytes up to the limit; false once the limit cut them.
  bool append(std::string_view decoded);

  std::unique_ptr<StreamDecoder> decoder_;
  std::size_t limit_;
  std::string bytes_;
  bool truncated_ = false;
};

}  // namespace engine
