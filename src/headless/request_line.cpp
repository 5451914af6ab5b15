#include "headless/request_line.h"

#include "json/reader.h"
#include "json/writer.h"

namespace headless {
namespace {

// Reads the value of one member of the line's object into `line` when the runner uses it.
void read_member(json::TextEvents& events, std::string_view text, std::string_view name,
                 RequestLine& line) {
  json::Event first = events.next();
  if (name == "id") {
    auto id = json::compact_text(events, first);
    if (id) line.id = std::move(*id);
  } else if (name == "input") {
    std::size_t begin = events.token_begin();
    if (json::skip_value(events, first)) {
      line.input = text.substr(begin, events.token_end() - begin);
    }
  } else if (name == "scope" && first == json::Event::String) {
    line.scope = events.take_text();
  } else {
    if (name == "scope") line.scope = "default";  // a later scope that is not a string
    json::skip_value(events, first);
  }
}

}  // namespace

tolvane::Result<RequestLine> read_request_line(std::string_view text) {
  RequestLine line;
  json::TextEvents events(text);
  json::Event first = events.next();
  if (first == json::Event::BeginObject) {
    std::string name;
    while (events.next() == json::Event::Name) {
      name = events.take_text();
      read_member(events, text, name, line);
    }
  } else {
    json::skip_value(events, first);
  }
  // A failure anywhere comes out here, since the events stay failed.
  if (events.next() != json::Event::End) return tolvane::fail(events.error());
  return line;
}

ReplyLine reply_line(tolvane::Result<json::Value> outcome) {
  if (!outcome) {
    std::string before = "{\"error\":";
    json::append_quoted(before, outcome.error());
    return ReplyLine{before + ",\"id\":", "}\n"};
  }
  return ReplyLine{"{\"id\":", ",\"response\":" + json::write_compact(*outcome) + "}\n"};
}

}  // namespace headless
