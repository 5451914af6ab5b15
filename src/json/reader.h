// Reading JSON text: as a document tree, or as events.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "json/events.h"
#include "json/value.h"
#include "support/result.h"

namespace json {

// Containers nested deeper than this are refused, so hostile input cannot exhaust the stack of
// any code that walks a tree recursively.
inline constexpr std::size_t kMaxDepth = 512;

// The events of `text`, which must be exactly one JSON value with nothing but whitespace around
// it. Refuses invalid UTF-8, a byte order mark, lone surrogate escapes and nesting beyond
// kMaxDepth; the message names what failed and the byte offset where it was found. A failure
// shows at the event where the text stops being JSON, so events before it may have been given.
class TextEvents final : public Events {
 public:
  // `text` must outlive the events.
  explicit TextEvents(std::string_view text);
  ~TextEvents() override;
  TextEvents(const TextEvents&) = delete;
  TextEvents& operator=(const TextEvents&) = delete;

  Event next() override;
  std::string_view text() const override;
  std::string take_text() override;
  const std::string& error() const override;
  // Counted by a quick scan of the bytes ahead, which trusts them: exact for JSON text, and for
  // text that is not JSON never more than one element for every two bytes ahead.
  std::size_t array_size() const override;

  // Where the token of the last event begins and ends in the text, as byte offsets; the begin
  // counts the whitespace before the token. So the text from the begin of a value's first event
  // to the end of its last is the value, perhaps with whitespace before it.
  std::size_t token_begin() const;
  std::size_t token_end() const;

 private:
  class Parser;
  std::unique_ptr<Parser> parser_;
};

// The tree of the value whose first event was `first`; fails with the events' message.
tolvane::Result<Value> read_value(Events& events, Event first);

// The tree of `text`, under the rules of TextEvents.
tolvane::Result<Value> parse(std::string_view text);

}  // namespace json
