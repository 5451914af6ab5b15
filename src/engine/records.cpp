#include "engine/records.h"

#include <array>
#include <span>
#include <string_view>

#include "json/writer.h"

namespace engine {
namespace {

using tolvane::Result;

std::string_view kind_name(const json::Value& value) {
  switch (value.kind()) {
    case json::Kind::Null:
      return "null";
    case json::Kind::Bool:
      return "a boolean";
    case json::Kind::Number:
      return "a number";
    case json::Kind::String:
      return "a string";
    case json::Kind::Array:
      return "an array";
    case json::Kind::Object:
      return "an object";
  }
  return "a value";
}

tolvane::Error type_error(std::string_view field, std::string_view expected,
                          const json::Value& found) {
  return tolvane::fail("invalid type for `" + std::string(field) + "`: expected " +
                       std::string(expected) + ", found " + std::string(kind_name(found)));
}

// Readers of one field's value into its member; each names the field when it refuses.
Result<void> read_text(const json::Value& v, std::string_view field, std::string& out) {
  if (!v.is_string()) return type_error(field, "a string", v);
  out = v.as_string();
  return {};
}

Result<void> read_optional_text(const json::Value& v, std::string_view field,
                                std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (!v.is_string()) return type_error(field, "a string or null", v);
  out = v.as_string();
  return {};
}

Result<void> read_bool(const json::Value& v, std::string_view field, bool& out) {
  if (!v.is_bool()) return type_error(field, "a boolean", v);
  out = v.as_bool();
  return {};
}

Result<void> read_u64(const json::Value& v, std::string_view field, std::uint64_t& out) {
  auto n = v.as_u64();
  if (!n) return type_error(field, "an unsigned 64-bit integer", v);
  out = *n;
  return {};
}

Result<void> read_text_list(const json::Value& v, std::string_view field,
                            std::vector<std::string>& out) {
  if (!v.is_array()) return type_error(field, "an array of strings", v);
  out.clear();
  for (const auto& item : v.as_array()) {
    if (!item.is_string()) return type_error(field, "an array of strings", item);
    out.push_back(item.as_string());
  }
  return {};
}

Result<void> read_headers(const json::Value& v, HeaderList& out) {
  constexpr std::string_view field = "headers";
  if (!v.is_array()) return type_error(field, "an array of [name, value] pairs", v);
  out.clear();
  for (const auto& pair : v.as_array()) {
    if (!pair.is_array()) return type_error(field, "a [name, value] pair", pair);
    const auto& items = pair.as_array();
    if (items.size() != 2) {
      return tolvane::fail("invalid length " + std::to_string(items.size()) +
                           " in `headers`, expected a [name, value] pair");
    }
    for (const auto& item : items) {
      if (!item.is_string()) return type_error(field, "a header name or value string", item);
    }
    out.emplace_back(items[0].as_string(), items[1].as_string());
  }
  return {};
}

Result<void> read_parts(const json::Value& v, std::vector<UploadField>& out) {
  if (!v.is_array()) return type_error("multipart", "an array of upload fields", v);
  out.clear();
  for (const auto& item : v.as_array()) {
    auto field = read_upload_field(item);
    if (!field) return tolvane::Error{field.error()};
    out.push_back(std::move(*field));
  }
  return {};
}

// One field of a record: its key and how its value is read.
template <class Record>
struct Field {
  std::string_view key;
  Result<void> (*read)(const json::Value&, Record&);
};

// How one record reads: its fields in declaration order, how many the array form needs, and
// which the object form requires.
template <class Record>
struct Layout {
  std::string_view name;
  std::span<const Field<Record>> fields;
  std::size_t array_minimum;
  std::span<const std::string_view> required;
};

const std::array<Field<RequestInput>, 11> kRequestFields{{
    {"method",
     [](const json::Value& v, RequestInput& r) { return read_text(v, "method", r.method); }},
    {"url", [](const json::Value& v, RequestInput& r) { return read_text(v, "url", r.url); }},
    {"headers", [](const json::Value& v, RequestInput& r) { return read_headers(v, r.headers); }},
    {"body",
     [](const json::Value& v, RequestInput& r) { return read_optional_text(v, "body", r.body); }},
    {"timeout",
     [](const json::Value& v, RequestInput& r) { return read_u64(v, "timeout", r.timeout); }},
    {"multipart", [](const json::Value& v, RequestInput& r) { return read_parts(v, r.multipart); }},
    {"filePath", [](const json::Value& v,
                    RequestInput& r) { return read_optional_text(v, "filePath", r.file_path); }},
    {"followRedirects",
     [](const json::Value& v, RequestInput& r) {
       return read_bool(v, "followRedirects", r.follow_redirects);
     }},
    {"cookieMode", [](const json::Value& v,
                      RequestInput& r) { return read_text(v, "cookieMode", r.cookie_mode); }},
    {"redactValues",
     [](const json::Value& v, RequestInput& r) {
       return read_text_list(v, "redactValues", r.redact_values);
     }},
    {"redactPointers",
     [](const json::Value& v, RequestInput& r) {
       return read_text_list(v, "redactPointers", r.redact_pointers);
     }},
}};
constexpr std::array<std::string_view, 4> kRequestRequired{"method", "url", "headers", "timeout"};

const std::array<Field<UploadField>, 6> kUploadFields{{
    {"key", [](const json::Value& v, UploadField& f) { return read_text(v, "key", f.key); }},
    {"value", [](const json::Value& v, UploadField& f) { return read_text(v, "value", f.value); }},
    {"type", [](const json::Value& v, UploadField& f) { return read_text(v, "type", f.type); }},
    {"path",
     [](const json::Value& v, UploadField& f) { return read_optional_text(v, "path", f.path); }},
    {"filename", [](const json::Value& v,
                    UploadField& f) { return read_optional_text(v, "filename", f.filename); }},
    {"enabled",
     [](const json::Value& v, UploadField& f) { return read_bool(v, "enabled", f.enabled); }},
}};
constexpr std::array<std::string_view, 3> kUploadRequired{"key", "value", "type"};

// Members are visited in the tree's key order, so of several badly typed members the one whose
// key sorts first is reported; missing required fields are reported afterwards, in declaration
// order. Absent optional fields keep the defaults of the record's initialisers.
template <class Record>
Result<Record> read_object(const json::Object& object, const Layout<Record>& layout) {
  Record record;
  for (const auto& [key, value] : object) {
    for (const auto& field : layout.fields) {
      if (field.key != key) continue;
      auto read = field.read(value, record);
      if (!read) return tolvane::Error{read.error()};
    }
  }
  for (std::string_view key : layout.required) {
    if (object.find(key) == nullptr)
      return tolvane::fail("missing field `" + std::string(key) + "`");
  }
  return record;
}

template <class Record>
Result<Record> read_array(const json::Array& items, const Layout<Record>& layout) {
  if (items.size() < layout.array_minimum || items.size() > layout.fields.size()) {
    return tolvane::fail("invalid length " + std::to_string(items.size()) + ", expected struct " +
                         std::string(layout.name) + " with " +
                         std::to_string(layout.fields.size()) + " elements");
  }
  Record record;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto read = layout.fields[i].read(items[i], record);
    if (!read) return tolvane::Error{read.error()};
  }
  return record;
}

template <class Record>
Result<Record> read_record(const json::Value& value, const Layout<Record>& layout) {
  if (value.is_object()) return read_object(value.as_object(), layout);
  if (value.is_array()) return read_array(value.as_array(), layout);
  return tolvane::fail("invalid type: expected struct " + std::string(layout.name) + ", found " +
                       std::string(kind_name(value)));
}

json::Value header_array(const HeaderList& headers) {
  json::Array pairs;
  pairs.reserve(headers.size());
  for (const auto& [name, value] : headers) pairs.push_back(json::Array{name, value});
  return pairs;
}

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

}  // namespace

tolvane::Result<RequestInput> read_request_input(const json::Value& value) {
  return read_record(value,
                     Layout<RequestInput>{"RequestInput", kRequestFields, 5, kRequestRequired});
}

tolvane::Result<UploadField> read_upload_field(const json::Value& value) {
  return read_record(value, Layout<UploadField>{"UploadField", kUploadFields, 3, kUploadRequired});
}

std::string write_compact(const ResponseOutput& r) {
  std::string out = "{\"status\":" + std::to_string(r.status) + ",\"statusText\":";
  json::append_quoted(out, r.status_text);
  out += ",\"headers\":[";
  for (std::size_t i = 0; i < r.headers.size(); ++i) {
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
  if (r.history_warning) {
    out += ",\"historyWarning\":";
    json::append_quoted(out, *r.history_warning);
  }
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
  o.set("path", optional_text(f.path));
  o.set("filename", optional_text(f.filename));
  o.set("enabled", f.enabled);
  return o;
}

}  // namespace engine
