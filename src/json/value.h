// The JSON document tree. Objects hold their members in ascending byte order of the member names
// and keep one value per name; numbers keep the exact text they were written with, so a tree read
// from a document writes back the same numbers (-0, 1.10, 1e400, 30-digit integers alike).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;

// An object's members, kept sorted by name (byte order) with unique names.
class Object {
 public:
  Object() = default;
  // Builds an object from members in document order: a name given twice keeps its last value.
  static Object from_members(std::vector<Member> members);

  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  // Inserts or replaces the member `name`.
  Value& set(std::string name, Value value);
  bool erase(std::string_view name);

  using iterator = std::vector<Member>::iterator;
  using const_iterator = std::vector<Member>::const_iterator;
  std::size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;
  iterator begin();
  iterator end();

  bool operator==(const Object& other) const;

 private:
  friend class Value;
  std::vector<Member>::iterator lower_bound(std::string_view name);
  std::vector<Member> members_;
};

// A number as the exact text of a JSON number token.
struct Number {
  std::string text;
  bool operator==(const Number&) const = default;
};

enum class Kind { Null, Bool, Number, String, Array, Object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Number n) : data_(std::move(n)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}
  // Integers are written in their plain decimal form.
  static Value from_u64(std::uint64_t n) { return Value(Number{std::to_string(n)}); }
  static Value from_i64(std::int64_t n) { return Value(Number{std::to_string(n)}); }

  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  // Tears deep trees down without recursion, so no nesting depth can exhaust the stack here.
  ~Value();

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_number() const { return kind() == Kind::Number; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Accessors for the held kind; calling one for another kind is a programming error.
  bool as_bool() const { return std::get<bool>(data_); }
  const Number& as_number() const { return std::get<Number>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  std::string& as_string() { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // The number as an unsigned 64-bit integer when its text is a plain non-negative integer
  // (no sign, fraction or exponent) that fits; judged on the text, so 1.0 and 1e3 are not.
  std::optional<std::uint64_t> as_u64() const;

  // Structural equality; numbers compare by their text.
  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  std::variant<std::monostate, bool, Number, std::string, Array, Object> data_;
};

// A number's text as an unsigned 64-bit integer when it is a plain non-negative integer (no
// sign, fraction or exponent) that fits; what Value::as_u64 answers for a number of that text.
std::optional<std::uint64_t> u64_from_number_text(std::string_view text);

// Defined here, where Value is complete.
inline std::size_t Object::size() const {
  return members_.size();
}
inline bool Object::empty() const {
  return members_.empty();
}
inline Object::const_iterator Object::begin() const {
  return members_.begin();
}
inline Object::const_iterator Object::end() const {
  return members_.end();
}
inline Object::iterator Object::begin() {
  return members_.begin();
}
inline Object::iterator Object::end() {
  return members_.end();
}

}  // namespace json
