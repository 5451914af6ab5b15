/*
 * Walks a value tree and gives it out as events, with a stack of open containers in place of
 * recursion. next decides from the top frame what follows, and enter turns a value into its first
 * event, pushing a frame when it is a container. skip_value works on any Events source.
 */
#include "json/events.h"

namespace json {

Event TreeEvents::enter(const Value& value) {
  switch (value.kind()) {
    case Kind::Null:
      return Event::Null;
    case Kind::Bool:
      return value.as_bool() ? Event::True : Event::False;
    case Kind::Number:
      // text_ is a view, so the text stays in the tree and is not copied here.
      text_ = value.as_number().text;
      return Event::Number;
    case Kind::String:
      text_ = value.as_string();
      return Event::String;
    case Kind::Array:
      open_.push_back(Frame{&value});
      return Event::BeginArray;
    case Kind::Object:
      open_.push_back(Frame{&value});
      return Event::BeginObject;
  }
  return Event::Null;
}

Event TreeEvents::next() {
  if (!started_) {
    started_ = true;
    return enter(*root_);
  }
  if (open_.empty()) return Event::End;
  Frame& top = open_.back();
  if (top.container->is_array()) {
    const Array& items = top.container->as_array();
    // The index moves on before enter runs, since enter may push a frame and move the others.
    if (top.index < items.size()) return enter(items[top.index++]);
    open_.pop_back();
    return Event::EndArray;
  }
  const Object& members = top.container->as_object();
  if (top.index == members.size()) {
    open_.pop_back();
    return Event::EndObject;
  }
  const Member& member = *(members.begin() + static_cast<std::ptrdiff_t>(top.index));
  // A member takes two calls, name then value: {"a":1} gives BeginObject, Name, Number, EndObject.
  if (!top.named) {
    top.named = true;
    text_ = member.first;
    return Event::Name;
  }
  top.named = false;
  ++top.index;
  return enter(member.second);  // may grow `open_`, so `top` is not used after this
}

std::size_t TreeEvents::array_size() const {
  if (open_.empty() || !open_.back().container->is_array()) return 0;
  return open_.back().container->as_array().size();
}

bool skip_value(Events& events, Event first) {
  // A scalar leaves depth at 0 and ends at once; for [1,[2]] it runs 1, 1, 2, 2, 1, 0. `first`
  // must not be an end event, or the unsigned depth would wrap.
  std::size_t depth = 0;
  for (Event event = first;; event = events.next()) {
    switch (event) {
      case Event::BeginArray:
      case Event::BeginObject:
        ++depth;
        break;
      case Event::EndArray:
      case Event::EndObject:
        --depth;
        break;
      case Event::End:
      case Event::Failed:
        return false;
      default:
        break;
    }
    if (depth == 0) return true;
  }
}

}  // namespace json
