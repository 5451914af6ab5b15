/*
 * Cuts lines out of one growing buffer. Each call first searches the bytes already read and asks
 * the source for more only when they hold no line feed, so several short lines can come from a
 * single read. A line found is handed out as a view into the buffer, which later reads may move or
 * replace.
 */
#include "headless/line_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/utf8.h"

namespace headless {
namespace {

// Each read may fill all free room; the storage doubles whenever less than this is free.
constexpr std::size_t kMinRoom = 16 * 1024;

}  // namespace

LineReader::LineReader(Source source, std::size_t max_line)
    : source_(std::move(source)), max_line_(max_line) {}

LineReader::Status LineReader::next(std::string_view& line) {
  while (true) {
    std::size_t unsearched = end_ - start_ - searched_;
    const char* from = storage_.get() + start_ + searched_;
    const void* feed = unsearched > 0 ? std::memchr(from, '\n', unsearched) : nullptr;
    if (feed != nullptr) {
      std::size_t length = static_cast<const char*>(feed) - (storage_.get() + start_);
      std::size_t consumed = length + 1;
      if (length > 0 && storage_[start_ + length - 1] == '\r') --length;
      return take(length, consumed, line);
    }
    // Remembered so that the next search covers only new bytes and a long line is not rescanned
    // after each read.
    searched_ = end_ - start_;
    // Even if a carriage return and a line feed still come, the line is too large already.
    if (searched_ > max_line_ + 1) return Status::TooLarge;
    if (at_end_) return searched_ == 0 ? Status::End : take(searched_, searched_, line);
    make_room();
    auto got = source_(std::span<char>(storage_.get() + end_, capacity_ - end_));
    if (!got) {
      error_ = got.error();
      return Status::ReadFailed;
    }
    if (*got == 0) at_end_ = true;
    end_ += *got;
  }
}

LineReader::Status LineReader::take(std::size_t length, std::size_t consumed,
                                    std::string_view& line) {
  // Size is judged before encoding, so an overlong line is TooLarge even when its bytes are not
  // UTF-8.
  if (length > max_line_) return Status::TooLarge;
  std::string_view bytes(storage_.get() + start_, consumed);
  if (!tolvane::is_utf8(bytes)) return Status::NotUtf8;
  line = bytes.substr(0, length);
  start_ += consumed;
  searched_ = 0;
  return Status::Line;
}

void LineReader::make_room() {
  // `searched_` counts from `start_`, so it stays right after the move.
  if (start_ > 0) {
    std::memmove(storage_.get(), storage_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (capacity_ - end_ < kMinRoom) {
    // Starting from nothing this gives 16384 bytes, then 32768 once those are full.
    std::size_t capacity = std::max(capacity_ * 2, end_ + kMinRoom);
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (end_ > 0) std::memcpy(larger.get(), storage_.get(), end_);
    storage_ = std::move(larger);
    capacity_ = capacity;
  }
}

}  // namespace headless
