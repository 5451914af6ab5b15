// Request lines from a stream of bytes: one line per call, its line end removed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/result.h"

namespace headless {

// The longest request line, counted after its line end is removed.
inline constexpr std::size_t kMaxLineBytes = 30'000'000;

// Fills the start of `into` with the next bytes and returns how many; 0 at the end of input.
using Source = std::function<tolvane::Result<std::size_t>(std::span<char> into)>;

class LineReader {
 public:
  enum class Status {
    Line,        // `line` holds the next line
    End,         // no bytes are left
    TooLarge,    // the line is longer than the limit, whatever its bytes
    NotUtf8,     // the line's bytes are not valid UTF-8
    ReadFailed,  // the source failed; error() says why
  };

  explicit LineReader(Source source, std::size_t max_line = kMaxLineBytes);

  // A line ends with a line feed, removed together with one carriage return directly before it;
  // nothing else is trimmed. The last line may lack its line feed, and then a carriage return at
  // its end stays. A line is taken only up to the point where it is known to be too large. After
  // any status but Line the reader has nothing more to give. `line` is the reader's own copy of
  // the bytes, valid until the next call.
  Status next(std::string_view& line);

  const std::string& error() const { return error_; }

 private:
  Status take(std::size_t length, std::size_t consumed, std::string_view& line);
  // Moves the bytes not yet taken to the front and makes room for one more read.
  void make_room();

  Source source_;
  std::size_t max_line_;
  // Bytes [start_, end_) are read and not yet taken. The room after them is left unwritten, so
  // the memory of a large line is only what its bytes take.
  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
  std::size_t start_ = 0;     // where the next line begins
  std::size_t end_ = 0;       // where the next read goes
  std::size_t searched_ = 0;  // bytes from start_ on known to hold no line feed
  bool at_end_ = false;
  std::string error_;
};

}  // namespace headless
