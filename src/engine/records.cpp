/*
 * Reads requests and upload fields in one forward pass over JSON events, and writes responses and
 * upload fields back as JSON. A table for each record pairs its keys with reader functions;
 * read_record looks at the first event and walks that table by key for an object or by position
 * for an array. Errors in the data are held back while the rest of the value is read, so the
 * events stand after the value even when it is refused. A failure of the events themselves ends
 * the reading at once and its message wins over a refusal already found.
 */
#include "engine/records.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "json/events.h"
#include "json/writer.h"

namespace engine {
namespace {

using tolvane::Result;

using json::Event;

// The first event is enough to tell the kind, so a value can be named before its content is read.
// Events that begin no value fall to the general wording.
std::string_view kind_name(Event first) {
  switch (first) {
    case Event::Null:
      return "null";
    case Event::False:
    case Event::True:
      return "a boolean";
    case Event::Number:
      return "a number";
    case Event::String:
      return "a string";
    case Event::BeginArray:
      return "an array";
    case Event::BeginObject:
      return "an object";
    default:
      return "a value";
  }
}

// A string given for timeout reads: invalid type for `timeout`: expected an unsigned 64-bit
// integer, found a string.
tolvane::Error type_error(std::string_view field, std::string_view expected, Event found) {
  return tolvane::fail("invalid type for `" + std::string(field) + "`: expected " +
                       std::string(expected) + ", found " + std::string(kind_name(found)));
}

// Reads past a value that is refused, so the events stand after it.
tolvane::Error refuse(json::Events& in, Event first, tolvane::Error error) {
  json::skip_value(in, first);
  return error;
}

// Readers of one field's value from its first event into its member: each reads the whole
// value, and names the field when it refuses it.
Result<void> read_text(json::Events& in, Event first, std::string_view field, std::string& out) {
  if (first != Event::String) return refuse(in, first, type_error(field, "a string", first));
  out = in.take_text();
  return {};
}

Result<void> read_optional_text(json::Events& in, Event first, std::string_view field,
                                std::optional<std::string>& out) {
  if (first == Event::Null) {
    // The reset matters when a name is given twice: after a text and then null, the earlier text
    // must not survive.
    out.reset();
    return {};
  }
  if (first != Event::String) {
    return refuse(in, first, type_error(field, "a string or null", first));
  }
  out = in.take_text();
  return {};
}

Result<void> read_bool(json::Events& in, Event first, std::string_view field, bool& out) {
  if (first != Event::True && first != Event::False) {
    return refuse(in, first, type_error(field, "a boolean", first));
  }
  out = first == Event::True;
  return {};
}

Result<void> read_u64(json::Events& in, Event first, std::string_view field, std::uint64_t& out) {
  // A number that the conversion rejects is refused like any other kind, with "found a number" at
  // the end, so the expected part of the message has to tell the user what is wrong with it.
  auto n = first == Event::Number ? json::u64_from_number_text(in.text()) : std::nullopt;
  if (!n) return refuse(in, first, type_error(field, "an unsigned 64-bit integer", first));
  out = *n;
  return {};
}

// Reads an array into `out` (emptied first, with room reserved for every element) with
// `read_item` for each element up to the first it refuses; the elements after that one are
// only read past.
template <class List, class ReadItem>
Result<void> read_list(json::Events& in, Event first, std::string_view field,
                       std::string_view expected, List& out, ReadItem read_item) {
  // Clearing first makes a repeated key replace the earlier list; without it the elements of both
  // lists would be joined.
  out.clear();
  if (first != Event::BeginArray) return refuse(in, first, type_error(field, expected, first));
  out.reserve(in.array_size());
  Result<void> outcome;
  for (Event item = in.next(); item != Event::EndArray; item = in.next()) {
    // Returned even if an element was refused before, because the document itself could not be
    // read.
    if (item == Event::Failed) return tolvane::fail(in.error());
    if (outcome) {
      // read_item must consume the whole element, also when it refuses it, or the next event would
      // come from inside that element and be taken for a new one.
      outcome = read_item(item);
    } else {
      json::skip_value(in, item);
    }
  }
  return outcome;
}

Result<void> read_text_list(json::Events& in, Event first, std::string_view field,
                            std::vector<std::string>& out) {
  constexpr std::string_view expected = "an array of strings";
  return read_list(in, first, field, expected, out, [&](Event item) -> Result<void> {
    // refuse reads past the bad element, so read_list can go on to the end of the array.
    if (item != Event::String) return refuse(in, item, type_error(field, expected, item));
    out.push_back(in.take_text());
    return {};
  });
}

// Checks a list of strings as read_text_list does, keeping none of them.
Result<void> check_text_list(json::Events& in, Event first, std::string_view field) {
  // The wording must stay equal to that of read_text_list, so that a bad list gets the same
  // message whether or not the caller keeps the lists.
  constexpr std::string_view expected = "an array of strings";
  if (first != Event::BeginArray) return refuse(in, first, type_error(field, expected, first));
  Result<void> outcome;
  for (Event item = in.next(); item != Event::EndArray; item = in.next()) {
    if (item == Event::Failed) return tolvane::fail(in.error());
    // The first element that is not a string sets the outcome, and later ones are only skipped. A
    // string needs no branch, since its single event is the whole value and the next call moves
    // on.
    if (outcome && item != Event::String) {
      outcome = refuse(in, item, type_error(field, expected, item));
    } else if (item != Event::String) {
      json::skip_value(in, item);
    }
  }
  return outcome;
}

// A [name, value] pair: its length is judged before the types of its items.
Result<void> read_header(json::Events& in, Event first, HeaderList& out) {
  constexpr std::string_view field = "headers";
  if (first != Event::BeginArray) {
    return refuse(in, first, type_error(field, "a [name, value] pair", first));
  }
  // The texts wait here until the pair is complete, so a refused pair adds nothing to out.
  std::string texts[2];
  std::size_t count = 0;
  std::optional<Event> not_text;  // the first of the two items that is not a string
  for (Event item = in.next(); item != Event::EndArray; item = in.next(), ++count) {
    if (item == Event::Failed) return tolvane::fail(in.error());
    if (count < 2 && item == Event::String) {
      texts[count] = in.take_text();
      continue;
    }
    // Items after the second are not noted, since the length is wrong by then anyway. For [1, "a",
    // "b"] the message is about length 3, not about the number.
    if (count < 2 && !not_text) not_text = item;
    json::skip_value(in, item);
  }
  if (count != 2) {
    // No refuse is needed from here on: the loop has already read up to the end of the pair.
    return tolvane::fail("invalid length " + std::to_string(count) +
                         " in `headers`, expected a [name, value] pair");
  }
  if (not_text) return type_error(field, "a header name or value string", *not_text);
  out.emplace_back(std::move(texts[0]), std::move(texts[1]));
  return {};
}

Result<void> read_headers(json::Events& in, Event first, HeaderList& out) {
  // read_header appends to out itself, so the lambda only passes its result on.
  return read_list(in, first, "headers", "an array of [name, value] pairs", out,
                   [&](Event item) { return read_header(in, item, out); });
}

// Declared ahead because read_parts calls it, while its definition needs kUploadLayout, which
// comes after the tables.
Result<UploadField> read_upload_field(json::Events& in, Event first);

Result<void> read_parts(json::Events& in, Event first, std::vector<UploadField>& out) {
  return read_list(in, first, "multipart", "an array of upload fields", out,
                   [&](Event item) -> Result<void> {
                     auto field = read_upload_field(in, item);
                     // The inner message is passed on as it is, so a part without a key reports
                     // missing field `key` and does not mention multipart or the part's position.
                     if (!field) return tolvane::Error{field.error()};
                     out.push_back(std::move(*field));
                     return {};
                   });
}

// One field of a record: its key and how its value is read.
template <class Record>
struct Field {
  // The reader is a plain function pointer, so the lambdas in the tables cannot capture anything;
  // that is why each one repeats its key for the error message.
  std::string_view key;
  Result<void> (*read)(json::Events&, Event, Record&);
};

// How one record reads: its fields in declaration order, how many the array form needs, and
// which the object form requires.
template <class Record>
struct Layout {
  // The name is used only in messages. The spans do not own their elements, so the tables must
  // live as long as the layout, which the namespace-scope arrays do.
  std::string_view name;
  std::span<const Field<Record>> fields;
  std::size_t array_minimum;
  std::span<const std::string_view> required;
};

// The order is part of the accepted input: the array form assigns elements by position. A new
// optional field belongs at the end, because an insertion would shift the meaning of the elements
// after it.
const std::array<Field<RequestInput>, 11> kRequestFields{{
    {"method", [](json::Events& in, Event first,
                  RequestInput& r) { return read_text(in, first, "method", r.method); }},
    {"url", [](json::Events& in, Event first,
               RequestInput& r) { return read_text(in, first, "url", r.url); }},
    {"headers", [](json::Events& in, Event first,
                   RequestInput& r) { return read_headers(in, first, r.headers); }},
    {"body", [](json::Events& in, Event first,
                RequestInput& r) { return read_optional_text(in, first, "body", r.body); }},
    {"timeout", [](json::Events& in, Event first,
                   RequestInput& r) { return read_u64(in, first, "timeout", r.timeout); }},
    {"multipart", [](json::Events& in, Event first,
                     RequestInput& r) { return read_parts(in, first, r.multipart); }},
    {"filePath",
     [](json::Events& in, Event first, RequestInput& r) {
       return read_optional_text(in, first, "filePath", r.file_path);
     }},
    {"followRedirects",
     [](json::Events& in, Event first, RequestInput& r) {
       return read_bool(in, first, "followRedirects", r.follow_redirects);
     }},
    {"cookieMode",
     [](json::Events& in, Event first, RequestInput& r) {
       return read_text(in, first, "cookieMode", r.cookie_mode);
     }},
    {"redactValues",
     [](json::Events& in, Event first, RequestInput& r) {
       return read_text_list(in, first, "redactValues", r.redact_values);
     }},
    {"redactPointers",
     [](json::Events& in, Event first, RequestInput& r) {
       return read_text_list(in, first, "redactPointers", r.redact_pointers);
     }},
}};
// The same fields for a caller that stores nothing: the redaction lists are checked, not kept.
const std::array<Field<RequestInput>, 11> kRequestFieldsWithoutRedaction = [] {
  // Copying the table and swapping two readers found by key keeps the keys and positions equal to
  // the full table. It must stay below kRequestFields, since objects at namespace scope in one
  // source file are initialised in the order of their definitions.
  auto fields = kRequestFields;
  for (auto& field : fields) {
    if (field.key == "redactValues") {
      field.read = [](json::Events& in, Event first, RequestInput&) {
        return check_text_list(in, first, "redactValues");
      };
    } else if (field.key == "redactPointers") {
      field.read = [](json::Events& in, Event first, RequestInput&) {
        return check_text_list(in, first, "redactPointers");
      };
    }
  }
  return fields;
}();
// body is missing here because an object may leave it out. In the array form it stands before
// timeout and needs a placeholder, as in ["GET", url, [], null, 30].
constexpr std::array<std::string_view, 4> kRequestRequired{"method", "url", "headers", "timeout"};

// The three required fields come first, so an array of three elements is already a complete text
// part; path, filename and enabled may follow.
const std::array<Field<UploadField>, 6> kUploadFields{{
    {"key", [](json::Events& in, Event first,
               UploadField& f) { return read_text(in, first, "key", f.key); }},
    {"value", [](json::Events& in, Event first,
                 UploadField& f) { return read_text(in, first, "value", f.value); }},
    {"type", [](json::Events& in, Event first,
                UploadField& f) { return read_text(in, first, "type", f.type); }},
    {"path", [](json::Events& in, Event first,
                UploadField& f) { return read_optional_text(in, first, "path", f.path); }},
    {"filename",
     [](json::Events& in, Event first, UploadField& f) {
       return read_optional_text(in, first, "filename", f.filename);
     }},
    {"enabled", [](json::Events& in, Event first,
                   UploadField& f) { return read_bool(in, first, "enabled", f.enabled); }},
}};
constexpr std::array<std::string_view, 3> kUploadRequired{"key", "value", "type"};

// Members are read in document order; a name given twice reads again, so its last value decides,
// as in the tree. Of several badly typed members the one whose key sorts first is reported (the
// order of the tree's members); missing required fields are reported afterwards, in declaration
// order. Absent optional fields keep the defaults of the record's initialisers.
template <class Record>
Result<Record> read_object(json::Events& in, const Layout<Record>& layout) {
  Record record;
  std::vector<bool> present(layout.fields.size());
  // One slot for each field, not just the first error, because the choice of which to report can
  // be made only after the whole object is read.
  std::vector<std::optional<tolvane::Error>> refused(layout.fields.size());
  Event event = in.next();
  for (; event == Event::Name; event = in.next()) {
    // The key is compared before the next event is fetched, since text() then no longer belongs to
    // the name.
    auto field = std::find_if(layout.fields.begin(), layout.fields.end(),
                              [&in](const Field<Record>& f) { return f.key == in.text(); });
    Event first = in.next();
    if (field == layout.fields.end()) {
      json::skip_value(in, first);
      continue;
    }
    auto at = static_cast<std::size_t>(field - layout.fields.begin());
    // A refused value counts as present too: timeout given as null is reported as a wrong type,
    // not as missing.
    present[at] = true;
    auto read = field->read(in, first, record);
    // A later value of the same name overwrites the verdict as well: timeout "x" followed by
    // timeout 5 is accepted, while 5 followed by "x" is refused.
    refused[at] = read ? std::nullopt : std::optional<tolvane::Error>(tolvane::Error{read.error()});
  }
  // The loop also stops on a failed event, so this check must come before the verdicts; otherwise
  // a broken document could be reported as a missing field.
  if (event == Event::Failed) return tolvane::fail(in.error());
  std::optional<std::size_t> reported;
  for (std::size_t at = 0; at < refused.size(); ++at) {
    // With both url and body badly typed, body is reported, since "body" sorts before "url",
    // although url comes first in the table.
    if (refused[at] && (!reported || layout.fields[at].key < layout.fields[*reported].key)) {
      reported = at;
    }
  }
  if (reported) return std::move(*refused[*reported]);
  for (std::string_view key : layout.required) {
    // Each required key must also be in the layout's fields: the position found is used as an
    // index into present without a test for the end.
    auto field = std::find_if(layout.fields.begin(), layout.fields.end(),
                              [key](const Field<Record>& f) { return f.key == key; });
    if (!present[static_cast<std::size_t>(field - layout.fields.begin())]) {
      return tolvane::fail("missing field `" + std::string(key) + "`");
    }
  }
  return record;
}

// The length is judged before any element; of badly typed elements, the first is reported.
template <class Record>
Result<Record> read_array(json::Events& in, const Layout<Record>& layout) {
  Record record;
  std::optional<tolvane::Error> refused;
  std::size_t count = 0;
  for (Event item = in.next(); item != Event::EndArray; item = in.next(), ++count) {
    if (item == Event::Failed) return tolvane::fail(in.error());
    // Surplus elements are skipped but still counted, so the length message gives the true number.
    // After a refusal the remaining elements are not read into the record, which is dropped
    // anyway.
    if (count >= layout.fields.size() || refused) {
      json::skip_value(in, item);
      continue;
    }
    auto read = layout.fields[count].read(in, item, record);
    if (!read) refused = tolvane::Error{read.error()};
  }
  // This allows 5 to 11 elements for RequestInput and 3 to 6 for UploadField. ["GET"] gives:
  // invalid length 1, expected struct RequestInput with 11 elements.
  if (count < layout.array_minimum || count > layout.fields.size()) {
    return tolvane::fail("invalid length " + std::to_string(count) + ", expected struct " +
                         std::string(layout.name) + " with " +
                         std::to_string(layout.fields.size()) + " elements");
  }
  if (refused) return std::move(*refused);
  return record;
}

template <class Record>
Result<Record> read_record(json::Events& in, Event first, const Layout<Record>& layout) {
  if (first == Event::BeginObject) return read_object(in, layout);
  if (first == Event::BeginArray) return read_array(in, layout);
  // Tested before the general refusal, so that the events' own message reaches the caller instead
  // of "found a value".
  if (first == Event::Failed) return tolvane::fail(in.error());
  return refuse(in, first,
                tolvane::fail("invalid type: expected struct " + std::string(layout.name) +
                              ", found " + std::string(kind_name(first))));
}

// The minimum of 5 counts the elements up to timeout, the last required field. If the start of the
// table changes, this number and the required keys have to change with it.
const Layout<RequestInput> kRequestLayout{"RequestInput", kRequestFields, 5, kRequestRequired};
const Layout<RequestInput> kRequestLayoutWithoutRedaction{
    "RequestInput", kRequestFieldsWithoutRedaction, 5, kRequestRequired};
const Layout<UploadField> kUploadLayout{"UploadField", kUploadFields, 3, kUploadRequired};

Result<UploadField> read_upload_field(json::Events& in, Event first) {
  return read_record(in, first, kUploadLayout);
}

json::Value header_array(const HeaderList& headers) {
  json::Array pairs;
  pairs.reserve(headers.size());
  // Pairs in an array, unlike members of an object, keep the headers' order and allow the same
  // name twice, as with several Set-Cookie headers.
  for (const auto& [name, value] : headers) pairs.push_back(json::Array{name, value});
  return pairs;
}

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

}  // namespace

// Takes exactly one value from the events. Whatever follows it is left unread and unchecked, so a
// caller that expects nothing more has to test for that itself.
tolvane::Result<RequestInput> read_request_input(json::Events& events, Redaction redaction) {
  return read_record(
      events, events.next(),
      redaction == Redaction::Keep ? kRequestLayout : kRequestLayoutWithoutRedaction);
}

tolvane::Result<RequestInput> read_request_input(const json::Value& value) {
  json::TreeEvents events(value);
  // Uses the default Redaction::Keep, so a request read from a tree has its redaction lists
  // filled.
  return read_request_input(events);
}

tolvane::Result<UploadField> read_upload_field(const json::Value& value) {
  json::TreeEvents events(value);
  return read_upload_field(events, events.next());
}

// The text is built by hand because a tree would sort the keys. Each string goes through
// append_quoted for its escapes, while numbers and booleans are appended as they are. A new member
// has to be added here and in to_json.
std::string write_compact(const ResponseOutput& r) {
  std::string out = "{\"status\":" + std::to_string(r.status) + ",\"statusText\":";
  json::append_quoted(out, r.status_text);
  out += ",\"headers\":[";
  for (std::size_t i = 0; i < r.headers.size(); ++i) {
    // The comma goes before every pair but the first, so an empty list gives [] and no comma is
    // left at the end.
    out += i ? ",[" : "[";
    json::append_quoted(out, r.headers[i].first);
    out += ',';
    json::append_quoted(out, r.headers[i].second);
    out += ']';
  }
  out += "],\"body\":";
  json::append_quoted(out, r.body);
  out += ",\"elapsedMs\":" + std::to_string(r.elapsed_ms) + ",\"size\":" + std::to_string(r.size) +
         ",\"truncated\":" + (r.truncated ? "true" : "false") + ",\"url\":";
  json::append_quoted(out, r.url);
  // An unset warning leaves out the key instead of writing null.
  if (r.history_warning) {
    out += ",\"historyWarning\":";
    json::append_quoted(out, *r.history_warning);
  }
  // The std::string is needed: both operands would otherwise be character pointers, which cannot
  // be added.
  out += std::string(",\"binary\":") + (r.binary ? "true" : "false");
  if (r.body_base64) {
    out += ",\"bodyBase64\":";
    json::append_quoted(out, *r.body_base64);
  }
  out += ",\"contentType\":";
  json::append_quoted(out, r.content_type);
  out += '}';
  return out;
}

json::Value to_json(const ResponseOutput& r) {
  json::Object o;
  o.set("status", json::Value::from_u64(r.status));
  o.set("statusText", r.status_text);
  o.set("headers", header_array(r.headers));
  o.set("body", r.body);
  o.set("elapsedMs", json::Value::from_u64(r.elapsed_ms));
  o.set("size", json::Value::from_u64(r.size));
  o.set("truncated", r.truncated);
  o.set("url", r.url);
  if (r.history_warning) o.set("historyWarning", *r.history_warning);
  o.set("binary", r.binary);
  if (r.body_base64) o.set("bodyBase64", *r.body_base64);
  o.set("contentType", r.content_type);
  return o;
}

json::Value to_json(const UploadField& f) {
  json::Object o;
  o.set("key", f.key);
  o.set("value", f.value);
  o.set("type", f.type);
  // read_optional_text turns null back into an absent value, so a field written here and read
  // again by read_upload_field keeps its missing path.
  o.set("path", optional_text(f.path));
  o.set("filename", optional_text(f.filename));
  o.set("enabled", f.enabled);
  return o;
}

}  // namespace engine
