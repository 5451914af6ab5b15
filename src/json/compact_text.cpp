// compact_text: the compact writer fed by events. Arrays and scalars go straight to the text; an
// object's members are written as they come, and only an object whose members came out of order
// or repeated a name is rewritten, in place at the end of the text, when it closes.
#include <algorithm>
#include <vector>

#include "json/writer.h"

namespace json {
namespace {

// The next byte of a name as append_quoted wrote it, its escape undone; advances `quoted`.
unsigned char next_name_byte(std::string_view& quoted) {
  auto c = static_cast<unsigned char>(quoted[0]);
  if (c != '\\') {
    quoted.remove_prefix(1);
    return c;
  }
  char escaped = quoted[1];
  quoted.remove_prefix(2);
  switch (escaped) {
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'u': {  // \u00XX, lower-case hexadecimal
      auto digit = [](char h) { return h <= '9' ? h - '0' : h - 'a' + 10; };
      auto byte = static_cast<unsigned char>(digit(quoted[2]) * 16 + digit(quoted[3]));
      quoted.remove_prefix(4);
      return byte;
    }
    default:
      return static_cast<unsigned char>(escaped);  // the quotation mark or the reverse solidus
  }
}

// Byte order of two names as append_quoted wrote them, by the names' own bytes.
int compare_names(std::string_view a, std::string_view b) {
  if (a.find('\\') == std::string_view::npos && b.find('\\') == std::string_view::npos) {
    return a.compare(b);
  }
  while (!a.empty() && !b.empty()) {
    unsigned char x = next_name_byte(a);
    unsigned char y = next_name_byte(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

class CompactWriter {
 public:
  tolvane::Result<std::string> run(Events& events, Event first);

 private:
  struct Frame {
    bool is_object = false;
    bool has_items = false;
    std::size_t begin = 0;         // where the container's text begins
    std::size_t first_member = 0;  // its first entry in `members_`
  };
  // A member's text: from its name's opening quote to the end of its value.
  struct Span {
    std::size_t begin;
    std::size_t end;
  };

  // Writes the first event of a value; true when that is the whole value.
  bool begin_value(Event event, Events& events);
  void close_object();
  std::string_view name_at(std::size_t begin) const;

  std::string out_;
  std::vector<Frame> open_;
  std::vector<std::size_t> members_;  // where each member of the open objects begins in `out_`
};

tolvane::Result<std::string> CompactWriter::run(Events& events, Event first) {
  for (Event event = first;; event = events.next()) {
    switch (event) {
      case Event::End:
      case Event::Failed:
        return tolvane::fail(events.error());
      case Event::Name:
        if (open_.back().has_items) out_.push_back(',');
        open_.back().has_items = true;
        members_.push_back(out_.size());
        append_quoted(out_, events.text());
        out_.push_back(':');
        continue;
      case Event::EndArray:
        out_.push_back(']');
        open_.pop_back();
        break;
      case Event::EndObject:
        close_object();
        open_.pop_back();
        break;
      default:
        if (!begin_value(event, events)) continue;
    }
    if (open_.empty()) return std::move(out_);
  }
}

bool CompactWriter::begin_value(Event event, Events& events) {
  if (!open_.empty() && !open_.back().is_object) {
    if (open_.back().has_items) out_.push_back(',');
    open_.back().has_items = true;
  }
  switch (event) {
    case Event::Null:
      out_ += "null";
      return true;
    case Event::False:
      out_ += "false";
      return true;
    case Event::True:
      out_ += "true";
      return true;
    case Event::Number:
      out_ += events.text();
      return true;
    case Event::String:
      append_quoted(out_, events.text());
      return true;
    default:
      break;
  }
  bool is_object = event == Event::BeginObject;
  open_.push_back(Frame{is_object, false, out_.size(), members_.size()});
  out_.push_back(is_object ? '{' : '[');
  return false;
}

std::string_view CompactWriter::name_at(std::size_t begin) const {
  std::size_t at = begin + 1;
  while (out_[at] != '"') at += out_[at] == '\\' ? 2 : 1;
  return std::string_view(out_).substr(begin + 1, at - begin - 1);
}

void CompactWriter::close_object() {
  const Frame& frame = open_.back();
  const auto first = members_.begin() + static_cast<std::ptrdiff_t>(frame.first_member);
  bool in_order = std::adjacent_find(first, members_.end(), [this](std::size_t a, std::size_t b) {
                    return compare_names(name_at(a), name_at(b)) >= 0;
                  }) == members_.end();
  if (in_order) {  // the common case: the text is already the tree's
    members_.erase(first, members_.end());
    out_.push_back('}');
    return;
  }
  std::vector<Span> spans;
  spans.reserve(static_cast<std::size_t>(members_.end() - first));
  for (auto at = first; at != members_.end(); ++at) {
    spans.push_back(Span{*at, at + 1 == members_.end() ? out_.size() : *(at + 1) - 1});
  }
  members_.erase(first, members_.end());
  // Equal names stay in document order, so the last of each run is the one the tree keeps.
  std::sort(spans.begin(), spans.end(), [this](const Span& a, const Span& b) {
    int order = compare_names(name_at(a.begin), name_at(b.begin));
    return order != 0 ? order < 0 : a.begin < b.begin;
  });
  auto same_name = [this](const Span& a, const Span& b) {
    return compare_names(name_at(a.begin), name_at(b.begin)) == 0;
  };
  auto kept = std::unique(spans.rbegin(), spans.rend(), same_name).base();  // keeps the last
  std::size_t length = 2 + static_cast<std::size_t>(spans.end() - kept) - 1;
  for (auto at = kept; at != spans.end(); ++at) length += at->end - at->begin;
  std::string sorted;
  sorted.reserve(length);
  sorted.push_back('{');
  for (auto at = kept; at != spans.end(); ++at) {
    if (at != kept) sorted.push_back(',');
    sorted.append(out_, at->begin, at->end - at->begin);
  }
  sorted.push_back('}');
  out_.resize(frame.begin);
  out_ += sorted;
}

}  // namespace

tolvane::Result<std::string> compact_text(Events& events, Event first) {
  return CompactWriter().run(events, first);
}

}  // namespace json
