/*
 * Turns a tree into text by recursion, appending everything to one string. Writer::write chooses
 * the form by kind and passes containers to write_array and write_object, which call write again
 * one depth further, so stack use grows with nesting. Compact and pretty output share this path
 * and differ only in line_break and the space after a name's colon.
 */
#include "json/writer.h"

namespace json {
namespace {

class Writer {
 public:
  Writer(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}
  void write(const Value& value, int depth);

 private:
  void line_break(int depth) {
    // In compact mode this does nothing, so the container writers can call it without checking the
    // mode.
    if (!pretty_) return;
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }
  void write_array(const Array& items, int depth);
  void write_object(const Object& object, int depth);

  std::string& out_;
  bool pretty_;
};

void Writer::write(const Value& value, int depth) {
  switch (value.kind()) {
    case Kind::Null:
      out_ += "null";
      break;
    case Kind::Bool:
      out_ += value.as_bool() ? "true" : "false";
      break;
    case Kind::Number:
      // The text is copied unchecked, so a Number built by hand must already hold a valid JSON
      // number.
      out_ += value.as_number().text;
      break;
    case Kind::String:
      append_quoted(out_, value.as_string());
      break;
    case Kind::Array:
      write_array(value.as_array(), depth);
      break;
    case Kind::Object:
      write_object(value.as_object(), depth);
      break;
  }
}

void Writer::write_array(const Array& items, int depth) {
  out_.push_back('[');
  bool first = true;
  for (const Value& item : items) {
    // The comma goes before every element but the first, so none trails the last one.
    if (!first) out_.push_back(',');
    first = false;
    line_break(depth + 1);
    write(item, depth + 1);
  }
  // The closing bracket returns to the container's own indentation, while an empty array stays
  // "[]". Pretty [1] at depth 0 is '[', newline, two spaces, 1, newline, ']'.
  if (!items.empty()) line_break(depth);
  out_.push_back(']');
}

void Writer::write_object(const Object& object, int depth) {
  out_.push_back('{');
  bool first = true;
  for (const auto& [name, member] : object) {
    if (!first) out_.push_back(',');
    first = false;
    line_break(depth + 1);
    append_quoted(out_, name);
    out_ += pretty_ ? ": " : ":";
    write(member, depth + 1);
  }
  if (!object.empty()) line_break(depth);
  out_.push_back('}');
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20; the cast
    // keeps UTF-8 bytes out of the escapes.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Copies the pending run of plain bytes before the escape. For a"b, the quote at 1 flushes
    // "a", plain_from becomes 2, and "b" is appended after the loop.
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text, plain_from, text.size() - plain_from);
  out.push_back('"');
}

std::string write_compact(const Value& value) {
  std::string out;
  Writer(out, false).write(value, 0);
  return out;
}

std::string write_pretty(const Value& value) {
  std::string out;
  Writer(out, true).write(value, 0);
  return out;
}

}  // namespace json
