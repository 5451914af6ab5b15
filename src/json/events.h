// A document read one event at a time, in document order, with no tree built: the way to read a
// document whose tree would cost many times its text, and the one source every reading shares
// (parse builds its tree from the events of the text).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace json {

enum class Event {
  Null,
  False,
  True,
  Number,  // text(): the number exactly as written
  String,  // text(): the string with its escapes decoded
  BeginArray,
  EndArray,
  BeginObject,
  Name,  // text(): the name of a member, whose value comes next
  EndObject,
  End,     // the document's one value is over and nothing but whitespace follows it
  Failed,  // the text is not JSON; error() says what and where. Every later event is Failed too.
};

class Events {
 public:
  virtual ~Events() = default;
  virtual Event next() = 0;
  // The text of the last Number, String or Name event.
  virtual std::string_view text() const = 0;
  // The same text as a string of its own, taken from the source where it can be.
  virtual std::string take_text() = 0;
  // Why the events failed; empty before they do.
  virtual const std::string& error() const = 0;
  // Right after BeginArray: how many elements the array holds, so that a reader can reserve
  // room for them.
  virtual std::size_t array_size() const = 0;
};

// The events of a tree: objects give their members in the tree's (ascending) order, so a tree
// gives the events of its compact text. Never fails; any depth is fine.
class TreeEvents final : public Events {
 public:
  // `root` must outlive the events.
  explicit TreeEvents(const Value& root) : root_(&root) {}
  Event next() override;
  std::string_view text() const override { return text_; }
  std::string take_text() override { return std::string(text_); }
  const std::string& error() const override { return error_; }
  std::size_t array_size() const override;

 private:
  struct Frame {
    const Value* container;
    std::size_t index = 0;  // the next element or member
    bool named = false;     // the member at `index` has given its name
  };
  Event enter(const Value& value);

  const Value* root_;
  bool started_ = false;
  std::vector<Frame> open_;
  std::string_view text_;
  std::string error_;
};

// Reads on to the end of the value whose first event was `first`; false when the events failed.
bool skip_value(Events& events, Event first);

}  // namespace json
