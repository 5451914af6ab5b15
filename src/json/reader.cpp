// The tokens come from nlohmann's lexer (it validates UTF-8, escapes and number grammar); the
// grammar above the tokens is a loop over an explicit stack, so depth costs heap, not stack.
#include "json/reader.h"

#include <clocale>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace json {
namespace {

using Adapter = nlohmann::detail::contiguous_bytes_input_adapter;
using Lexer = nlohmann::detail::lexer<nlohmann::json, Adapter>;
using Token = Lexer::token_type;

// One container that is still open. Its elements (or members) so far are the tail of the
// parser's shared scratch vector from `start` on, so no container grows a vector of its own.
struct Frame {
  bool is_object = false;
  std::size_t start = 0;
};

class Parser {
 public:
  explicit Parser(std::string_view text)
      : size_(text.size()),
        lexer_(nlohmann::detail::input_adapter(text.data(), text.data() + text.size())) {}

  tolvane::Result<Value> run();

 private:
  tolvane::Error error_here(std::string_view what) const;
  tolvane::Error error_at(std::string_view what, std::size_t offset) const;
  std::size_t token_start() const;
  Token next() { return token_ = lexer_.scan(); }
  tolvane::Result<Value> scalar();
  std::string number_text();
  // Opens a container; false when the depth limit is reached.
  bool open(bool is_object);
  // Reads "name" ':' after '{' or ','; leaves the current token at the value.
  tolvane::Result<void> member_name();
  // Moves the elements or members of the innermost container out of the scratch vectors.
  Value close(const Frame& frame);
  // Adds a finished value to the open container (or makes it the root); true when done.
  tolvane::Result<bool> add(Value value);

  std::size_t size_;
  char decimal_point_ = *std::localeconv()->decimal_point;
  Lexer lexer_;
  Token token_ = Token::uninitialized;
  std::vector<Frame> stack_;
  std::vector<Value> items_;     // elements of the open arrays, innermost last
  std::vector<Member> members_;  // members of the open objects, the one being read last
  Value root_;
};

tolvane::Error Parser::error_at(std::string_view what, std::size_t offset) const {
  if (offset > size_) offset = size_;
  return tolvane::fail(std::string(what) + " at byte offset " + std::to_string(offset));
}

// Where the current token began. Strings and numbers restart the lexer's token string, so its
// length (all bytes of a cleanly scanned token, unescaped) is theirs; literals and structural
// characters have fixed lengths.
std::size_t Parser::token_start() const {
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

tolvane::Error Parser::error_here(std::string_view what) const {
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

tolvane::Result<Value> Parser::scalar() {
  switch (token_) {
    case Token::literal_null:
      return Value();
    case Token::literal_true:
      return Value(true);
    case Token::literal_false:
      return Value(false);
    case Token::value_string:
      return Value(std::move(lexer_.get_string()));
    case Token::value_unsigned:
    case Token::value_integer:
    case Token::value_float:
      return Value(Number{number_text()});
    default:
      return error_here("expected a value");
  }
}

// The number exactly as written. The lexer stores the C locale's decimal point in place of '.',
// for its own conversions; that character cannot otherwise occur in a number token.
std::string Parser::number_text() {
  std::string text = std::move(lexer_.get_string());
  if (decimal_point_ != '.') {
    if (auto at = text.find(decimal_point_); at != std::string::npos) text[at] = '.';
  }
  return text;
}

bool Parser::open(bool is_object) {
  if (stack_.size() >= kMaxDepth) return false;
  stack_.push_back(Frame{is_object, is_object ? members_.size() : items_.size()});
  return true;
}

tolvane::Result<void> Parser::member_name() {
  if (token_ != Token::value_string) return error_here("expected a member name string");
  members_.emplace_back().first = std::move(lexer_.get_string());
  if (next() != Token::name_separator) return error_here("expected ':' after a member name");
  next();
  return {};
}

Value Parser::close(const Frame& frame) {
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

tolvane::Result<bool> Parser::add(Value value) {
  while (true) {
    if (stack_.empty()) {
      root_ = std::move(value);
      if (next() != Token::end_of_input) return error_here("unexpected text after the JSON value");
      return true;
    }
    const Frame frame = stack_.back();
    if (frame.is_object) {
      members_.back().second = std::move(value);
    } else {
      items_.push_back(std::move(value));
    }
    Token closing = frame.is_object ? Token::end_object : Token::end_array;
    next();
    if (token_ == Token::value_separator) {
      next();
      if (frame.is_object) {
        auto named = member_name();
        if (!named) return tolvane::Error{named.error()};
      }
      return false;
    }
    if (token_ != closing) {
      return error_here(frame.is_object ? "expected ',' or '}' after a member"
                                        : "expected ',' or ']' after an element");
    }
    value = close(frame);
    stack_.pop_back();
  }
}

tolvane::Result<Value> Parser::run() {
  next();
  while (true) {
    Value value;
    if (token_ == Token::begin_array || token_ == Token::begin_object) {
      bool is_object = token_ == Token::begin_object;
      if (!open(is_object)) {
        return error_at("nesting deeper than " + std::to_string(kMaxDepth) + " levels",
                        token_start());
      }
      Token closing = is_object ? Token::end_object : Token::end_array;
      if (next() != closing) {
        if (is_object) {
          auto named = member_name();
          if (!named) return tolvane::Error{named.error()};
        }
        continue;  // read the first element or member value
      }
      stack_.pop_back();
      value = is_object ? Value(Object()) : Value(Array());
    } else {
      auto read = scalar();
      if (!read) return read;
      value = std::move(*read);
    }
    auto done = add(std::move(value));
    if (!done) return tolvane::Error{done.error()};
    if (*done) return std::move(root_);
  }
}

}  // namespace

tolvane::Result<Value> parse(std::string_view text) {
  // The lexer would skip a byte order mark; a JSON text here is the value and whitespace only.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return tolvane::fail("unexpected byte order mark at byte offset 0");
  }
  // The lexer takes a NUL byte for the end of the input; no JSON text contains one.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    return tolvane::fail("unexpected NUL byte at byte offset " + std::to_string(nul));
  }
  return Parser(text).run();
}

}  // namespace json
