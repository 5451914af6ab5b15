// The tokens come from nlohmann's lexer (it validates UTF-8, escapes and number grammar); the
// grammar above the tokens is a state machine over an explicit stack, so depth costs heap, not
// stack, and a value is handed on token by token instead of being built.
#include "json/reader.h"

#include <clocale>
#include <nlohmann/json.hpp>
#include <vector>

namespace json {

using Adapter = nlohmann::detail::contiguous_bytes_input_adapter;
using Lexer = nlohmann::detail::lexer<nlohmann::json, Adapter>;
using Token = Lexer::token_type;

class TextEvents::Parser {
 public:
  explicit Parser(std::string_view text);

  Event next();
  std::string_view text() const { return text_; }
  std::string take_text() { return std::move(text_); }
  const std::string& error() const { return error_; }
  std::size_t array_size() const;
  std::size_t token_begin() const { return token_begin_; }
  std::size_t token_end() const { return token_end_; }

 private:
  // What the next event is read from.
  enum class Step {
    Value,       // the current token begins a value
    Name,        // the current token should be a member name
    AfterValue,  // a value has ended; the token after it is not read yet
    Close,       // the current token closes a container just opened
    Done,
    Failed,
  };

  Token scan() {
    scanned_from_ = lexer_.get_position().chars_read_total;
    return token_ = lexer_.scan();
  }
  Event value();
  Event name();
  Event after_value();
  Event close();
  Event fail(tolvane::Error error);
  tolvane::Error error_here(std::string_view what) const;
  tolvane::Error error_at(std::string_view what, std::size_t offset) const;
  std::size_t token_start() const;
  void take_token_text();
  // Marks the current token as the last event's: from where its scan began (whitespace before it
  // included) to where the lexer stands. Cheap, unlike token_start, which errors use.
  void mark_token() {
    token_begin_ = scanned_from_;
    token_end_ = lexer_.get_position().chars_read_total;
  }

  std::string_view source_;
  std::size_t size_;
  char decimal_point_ = *std::localeconv()->decimal_point;
  Lexer lexer_;
  Token token_ = Token::uninitialized;
  Step step_ = Step::Value;
  std::vector<bool> open_;  // one per open container: true for an object
  std::string text_;
  std::string error_;
  std::size_t scanned_from_ = 0;  // where the scan of the current token began
  std::size_t token_begin_ = 0;
  std::size_t token_end_ = 0;
};

TextEvents::Parser::Parser(std::string_view text)
    : source_(text),
      size_(text.size()),
      lexer_(nlohmann::detail::input_adapter(text.data(), text.data() + text.size())) {
  // The lexer would skip a byte order mark; a JSON text here is the value and whitespace only.
  if (text.starts_with("\xEF\xBB\xBF")) {
    fail(tolvane::fail("unexpected byte order mark at byte offset 0"));
    return;
  }
  // The lexer takes a NUL byte for the end of the input; no JSON text contains one.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    fail(tolvane::fail("unexpected NUL byte at byte offset " + std::to_string(nul)));
    return;
  }
  scan();
}

tolvane::Error TextEvents::Parser::error_at(std::string_view what, std::size_t offset) const {
  if (offset > size_) offset = size_;
  return tolvane::fail(std::string(what) + " at byte offset " + std::to_string(offset));
}

// Where the current token began. Strings and numbers restart the lexer's token string, so its
// length (all bytes of a cleanly scanned token, unescaped) is theirs; literals and structural
// characters have fixed lengths.
std::size_t TextEvents::Parser::token_start() const {
  std::size_t read = lexer_.get_position().chars_read_total;
  std::size_t length = 1;
  switch (token_) {
    case Token::end_of_input:
      return size_;
    case Token::literal_true:
    case Token::literal_null:
      length = 4;
      break;
    case Token::literal_false:
      length = 5;
      break;
    case Token::value_string:
    case Token::value_unsigned:
    case Token::value_integer:
    case Token::value_float:
      length = lexer_.get_token_string().size();
      break;
    default:
      break;
  }
  return read >= length ? read - length : 0;
}

tolvane::Error TextEvents::Parser::error_here(std::string_view what) const {
  switch (token_) {
    case Token::parse_error: {
      std::size_t read = lexer_.get_position().chars_read_total;
      return error_at(lexer_.get_error_message(), read > 0 ? read - 1 : 0);
    }
    case Token::end_of_input:
      return error_at("unexpected end of input", size_);
    default:
      return error_at(what, token_start());
  }
}

Event TextEvents::Parser::fail(tolvane::Error error) {
  error_ = std::move(error.message);
  step_ = Step::Failed;
  return Event::Failed;
}

// The string or the number exactly as written. The lexer's buffer is swapped rather than moved,
// so the lexer keeps a buffer to reuse. It stores the C locale's decimal point in place of '.',
// for its own conversions; that character cannot otherwise occur in a number token.
void TextEvents::Parser::take_token_text() {
  text_.swap(lexer_.get_string());
  if (token_ != Token::value_string && decimal_point_ != '.') {
    if (auto at = text_.find(decimal_point_); at != std::string::npos) text_[at] = '.';
  }
}

// Counts the values that begin at the array's own level after its '[' (where the last event's
// token ends), up to the ']' that closes it; strings are passed over whole.
std::size_t TextEvents::Parser::array_size() const {
  std::size_t count = 0;
  std::size_t depth = 0;
  bool value_due = true;  // after the '[' or a ',' of the array itself
  for (std::size_t at = token_end_; at < size_; ++at) {
    char c = source_[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (depth == 0 && (c == ']' || c == '}')) return count;
    if (depth == 0 && c == ',') {
      value_due = true;
      continue;
    }
    if (depth == 0 && value_due) {
      ++count;
      value_due = false;
    }
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '"') {
      while (++at < size_ && source_[at] != '"') {
        if (source_[at] == '\\') ++at;
      }
    }
  }
  return count;
}

Event TextEvents::Parser::next() {
  switch (step_) {
    case Step::Value:
      return value();
    case Step::Name:
      return name();
    case Step::AfterValue:
      return after_value();
    case Step::Close:
      return close();
    case Step::Done:
      return Event::End;
    case Step::Failed:
      return Event::Failed;
  }
  return Event::Failed;
}

Event TextEvents::Parser::value() {
  mark_token();
  step_ = Step::AfterValue;
  switch (token_) {
    case Token::literal_null:
      return Event::Null;
    case Token::literal_true:
      return Event::True;
    case Token::literal_false:
      return Event::False;
    case Token::value_string:
      take_token_text();
      return Event::String;
    case Token::value_unsigned:
    case Token::value_integer:
    case Token::value_float:
      take_token_text();
      return Event::Number;
    case Token::begin_array:
    case Token::begin_object: {
      if (open_.size() >= kMaxDepth) {
        return fail(error_at("nesting deeper than " + std::to_string(kMaxDepth) + " levels",
                             token_start()));
      }
      bool is_object = token_ == Token::begin_object;
      open_.push_back(is_object);
      Token closing = is_object ? Token::end_object : Token::end_array;
      step_ = scan() == closing ? Step::Close : is_object ? Step::Name : Step::Value;
      return is_object ? Event::BeginObject : Event::BeginArray;
    }
    default:
      return fail(error_here("expected a value"));
  }
}

Event TextEvents::Parser::name() {
  if (token_ != Token::value_string) return fail(error_here("expected a member name string"));
  mark_token();
  take_token_text();
  if (scan() != Token::name_separator) return fail(error_here("expected ':' after a member name"));
  scan();
  step_ = Step::Value;
  return Event::Name;
}

Event TextEvents::Parser::after_value() {
  if (open_.empty()) {
    if (scan() != Token::end_of_input)
      return fail(error_here("unexpected text after the JSON value"));
    step_ = Step::Done;
    return Event::End;
  }
  bool in_object = open_.back();
  if (scan() == Token::value_separator) {
    scan();
    return in_object ? name() : value();
  }
  if (token_ != (in_object ? Token::end_object : Token::end_array)) {
    return fail(error_here(in_object ? "expected ',' or '}' after a member"
                                     : "expected ',' or ']' after an element"));
  }
  return close();
}

Event TextEvents::Parser::close() {
  mark_token();
  bool was_object = open_.back();
  open_.pop_back();
  step_ = Step::AfterValue;
  return was_object ? Event::EndObject : Event::EndArray;
}

TextEvents::TextEvents(std::string_view text) : parser_(std::make_unique<Parser>(text)) {}
TextEvents::~TextEvents() = default;

Event TextEvents::next() {
  return parser_->next();
}
std::string_view TextEvents::text() const {
  return parser_->text();
}
std::string TextEvents::take_text() {
  return parser_->take_text();
}
const std::string& TextEvents::error() const {
  return parser_->error();
}
std::size_t TextEvents::array_size() const {
  return parser_->array_size();
}
std::size_t TextEvents::token_begin() const {
  return parser_->token_begin();
}
std::size_t TextEvents::token_end() const {
  return parser_->token_end();
}

namespace {

// Builds a tree from events. The elements (or members) of each open container are the tail of
// one shared scratch vector from the container's start on, so no container grows a vector of its
// own; a closed container gets exactly the room it needs.
class TreeBuilder {
 public:
  void open(bool is_object) {
    open_.push_back(Frame{is_object, is_object ? members_.size() : items_.size()});
  }
  void name(std::string name) { members_.emplace_back().first = std::move(name); }
  Value close();
  // Adds a finished value to the open container; true when it is the root, now in `root_`.
  bool add(Value value);
  Value take_root() { return std::move(root_); }

 private:
  struct Frame {
    bool is_object = false;
    std::size_t start = 0;
  };
  std::vector<Frame> open_;
  std::vector<Value> items_;     // elements of the open arrays, innermost last
  std::vector<Member> members_;  // members of the open objects, the one being read last
  Value root_;
};

Value TreeBuilder::close() {
  const Frame frame = open_.back();
  open_.pop_back();
  if (frame.is_object) {
    auto first = members_.begin() + static_cast<std::ptrdiff_t>(frame.start);
    std::vector<Member> members(std::make_move_iterator(first),
                                std::make_move_iterator(members_.end()));
    members_.erase(first, members_.end());
    return Value(Object::from_members(std::move(members)));
  }
  auto first = items_.begin() + static_cast<std::ptrdiff_t>(frame.start);
  Array items(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
  items_.erase(first, items_.end());
  return Value(std::move(items));
}

bool TreeBuilder::add(Value value) {
  if (open_.empty()) {
    root_ = std::move(value);
    return true;
  }
  if (open_.back().is_object) {
    members_.back().second = std::move(value);
  } else {
    items_.push_back(std::move(value));
  }
  return false;
}

}  // namespace

tolvane::Result<Value> read_value(Events& events, Event first) {
  TreeBuilder tree;
  for (Event event = first;; event = events.next()) {
    Value value;
    switch (event) {
      case Event::Null:
        break;
      case Event::False:
      case Event::True:
        value = Value(event == Event::True);
        break;
      case Event::Number:
        value = Value(Number{events.take_text()});
        break;
      case Event::String:
        value = Value(events.take_text());
        break;
      case Event::BeginArray:
      case Event::BeginObject:
        tree.open(event == Event::BeginObject);
        continue;
      case Event::Name:
        tree.name(events.take_text());
        continue;
      case Event::EndArray:
      case Event::EndObject:
        value = tree.close();
        break;
      case Event::End:
      case Event::Failed:
        return tolvane::fail(events.error());
    }
    if (tree.add(std::move(value))) return tree.take_root();
  }
}

tolvane::Result<Value> parse(std::string_view text) {
  TextEvents events(text);
  auto value = read_value(events, events.next());
  if (!value) return value;
  if (events.next() != Event::End) return tolvane::fail(events.error());
  return value;
}

}  // namespace json
