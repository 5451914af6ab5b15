/*
 * Drives the line reader with sources made in memory and checks the sequence of lines and final
 * status, then checks the UTF-8 validator on single strings. A source fills the span it is given
 * and returns the number of bytes, 0 at the end of input, or an error. The same inputs are read in
 * pieces of several sizes, because the result must not depend on where a read happens to stop.
 * Further cases use an endless source and a failing one.
 */
#include "headless/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/utf8.h"

namespace {

using headless::LineReader;
using Status = LineReader::Status;

// Hands out `bytes` at most `chunk` at a time, then the end of input.
headless::Source memory(std::string bytes, std::size_t chunk) {
  // The function owns its text and its position, so it can be handed to the reader and outlive
  // this call; it is mutable because each call moves the position on.
  return [bytes = std::move(bytes), chunk,
          at = std::size_t{0}](std::span<char> into) mutable -> tolvane::Result<std::size_t> {
    // At the end of the text the third value is 0, so nothing is copied and the returned 0 tells
    // the reader that the input is over.
    std::size_t n = std::min({chunk, into.size(), bytes.size() - at});
    std::memcpy(into.data(), bytes.data() + at, n);
    at += n;
    return n;
  };
}

// Every status up to the first one that is not a Line; lines as themselves, the others as tags.
std::vector<std::string> read_all(LineReader& reader) {
  std::vector<std::string> seen;
  std::string_view line;
  while (true) {
    Status status = reader.next(line);
    switch (status) {
      case Status::Line:
        // The view is copied at once, since the next call may reuse the memory behind it.
        seen.push_back(std::string(line));
        // This continues the outer loop, whereas the breaks below only leave the switch and then
        // reach the return.
        continue;
      case Status::End:
        seen.push_back("<end>");
        break;
      case Status::TooLarge:
        seen.push_back("<too large>");
        break;
      case Status::NotUtf8:
        seen.push_back("<not utf-8>");
        break;
      case Status::ReadFailed:
        seen.push_back("<failed: " + reader.error() + ">");
        break;
    }
    return seen;
  }
}

TEST(LineReader, SplitsLinesAtEveryChunking) {
  struct Case {
    std::string input;
    std::size_t max_line;
    std::vector<std::string> expected;
  };
  // The limit counts the line without its ending. With a limit of 3, "abc\r\n" passes because the
  // carriage return belongs to the ending. "abc\r" at the end of input keeps it and has 4 bytes,
  // and "abc\r\r\n" loses only one and also has 4. Any status other than a line is the last entry,
  // so the good lines after it are not read.
  const Case cases[] = {
      {"", 10, {"<end>"}},
      {"a\nb\r\nc", 10, {"a", "b", "c", "<end>"}},
      {"\n\r\n", 10, {"", "", "<end>"}},
      {"a\r", 10, {"a\r", "<end>"}},                  // the last line keeps its carriage return
      {"a\r\r\n b \n", 10, {"a\r", " b ", "<end>"}},  // one carriage return goes, blanks stay
      {"abc\nabc\r\nabc", 3, {"abc", "abc", "abc", "<end>"}},
      {"abc\nabcd\nabc\n", 3, {"abc", "<too large>"}},
      {"abcd", 3, {"<too large>"}},
      {"abc\r", 3, {"<too large>"}},
      {"abc\r\r\n", 3, {"<too large>"}},
      {"\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\n",
       10,
       {"\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80", "<end>"}},
      {"ok\n\xFF\nok\n", 10, {"ok", "<not utf-8>"}},
      {"ok\n\xE2\x82", 10, {"ok", "<not utf-8>"}},
      {"\xFF\xFF\xFF\xFF\xFF\n", 3, {"<too large>"}},  // too large whatever its bytes
  };
  for (const auto& c : cases) {
    // Pieces of 1, 2 and 3 bytes separate a carriage return from its line feed and cut characters
    // in the middle; the largest hands over each input in one go.
    for (std::size_t chunk : {1, 2, 3, 1 << 20}) {
      LineReader reader(memory(c.input, chunk), c.max_line);
      EXPECT_EQ(read_all(reader), c.expected)
          << testing::PrintToString(c.input) << " chunk " << chunk;
    }
  }
}

TEST(LineReader, StopsTakingBytesOnceALineIsTooLarge) {
  std::size_t handed_out = 0;
  LineReader reader(
      [&](std::span<char> into) -> tolvane::Result<std::size_t> {
        // The source has no line end and no end of input, so a reader that looked for either
        // before checking the length would not return.
        std::fill(into.begin(), into.end(), 'x');
        handed_out += into.size();
        return into.size();
      },
      1'000'000);
  std::string_view line;
  EXPECT_EQ(reader.next(line), Status::TooLarge);
  // The limit is 1,000,000 bytes; the rest up to three million is room for reading ahead in large
  // blocks.
  EXPECT_LT(handed_out, 3'000'000u);
}

TEST(LineReader, ReportsAFailedReadAfterTheLinesBeforeIt) {
  int calls = 0;
  LineReader reader([&](std::span<char> into) -> tolvane::Result<std::size_t> {
    if (calls++ > 0) return tolvane::fail("Input/output error");
    // One complete line and the start of another. The "b" must not be reported as a line, because
    // the input broke off with an error and did not end.
    std::memcpy(into.data(), "a\nb", 3);
    return 3;
  });
  EXPECT_EQ(read_all(reader), (std::vector<std::string>{"a", "<failed: Input/output error>"}));
}

TEST(Utf8, AcceptsOnlyWellFormedText) {
  const std::string ascii(40, 'a');
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The long valid row joins characters from the edges of each encoded length and from both sides
  // of the surrogate range; the invalid ones lie just beyond such edges or break off early. The 40
  // letters put a bad byte behind or in front of a long plain stretch.
  const Case cases[] = {
      {"", true},
      {ascii, true},
      {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       true},
      {ascii + "\x80" + ascii, false},  // a lone continuation byte after the fast path
      {"\xC0\xAF", false},              // overlong
      {"\xC1\xBF", false},              // overlong
      {"\xE0\x9F\xBF", false},          // overlong
      {"\xF0\x8F\xBF\xBF", false},      // overlong
      {"\xED\xA0\x80", false},          // surrogate
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE2\x82", false},      // cut off
      {"\xE2\x28\xA1", false},  // bad continuation
      {"\xF0\x9F\x98" + ascii, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tolvane::is_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
