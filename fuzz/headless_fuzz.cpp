// Any bytes as the runner's standard input, split into reads of varying size: every line taken
// is UTF-8 without a line feed and within the limit; a line is read as a request line exactly
// when it parses, with the members its tree has, and its reply line is one line of compact JSON
// that reads back to the line's id. Never a crash, a leak or a hang.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "headless/line_reader.h"
#include "headless/request_line.h"
#include "json/json.h"
#include "support/utf8.h"

namespace {

constexpr std::size_t kMaxLine = 4096;

headless::Source memory(const std::uint8_t* data, std::size_t size, std::size_t chunk) {
  return [=, at = std::size_t{0}](std::span<char> into) mutable -> tolvane::Result<std::size_t> {
    std::size_t n = std::min({chunk, into.size(), size - at});
    if (n > 0) std::memcpy(into.data(), data + at, n);
    at += n;
    return n;
  };
}

void check_line(std::string_view line) {
  if (line.size() > kMaxLine || line.find('\n') != std::string::npos) std::abort();
  if (!tolvane::is_utf8(line)) std::abort();
}

const json::Value* member(const json::Value& tree, std::string_view name) {
  return tree.is_object() ? tree.as_object().find(name) : nullptr;
}

void check_reply(const std::string& reply, const json::Value& id) {
  if (reply.empty() || reply.back() != '\n' || reply.find('\n') != reply.size() - 1) std::abort();
  auto parsed = json::parse(reply);
  if (!parsed.ok() || !parsed->is_object() || parsed->as_object().size() != 2) std::abort();
  const json::Value* echoed = parsed->as_object().find("id");
  if (echoed == nullptr || !(*echoed == id)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the read size, so line ends fall across reads.
  std::size_t chunk = size > 0 ? data[0] % 7 + 1 : 1;
  headless::LineReader reader(memory(data, size, chunk), kMaxLine);
  std::string_view text;
  while (reader.next(text) == headless::LineReader::Status::Line) {
    check_line(text);
    auto line = headless::read_request_line(text);
    auto tree = json::parse(text);
    if (line.ok() != tree.ok()) std::abort();
    if (!line.ok()) break;
    const json::Value* id = member(*tree, "id");
    const json::Value expected_id = id != nullptr ? *id : json::Value();
    if (line->id != json::write_compact(expected_id)) std::abort();
    const json::Value* scope = member(*tree, "scope");
    if (line->scope != (scope != nullptr && scope->is_string() ? scope->as_string() : "default")) {
      std::abort();
    }
    const json::Value* input = member(*tree, "input");
    auto input_tree = json::parse(line->input);
    if (!input_tree.ok() || !(*input_tree == (input != nullptr ? *input : json::Value()))) {
      std::abort();
    }
    // Both reply shapes: an object input stands in for a response, anything else fails with the
    // scope as its message.
    tolvane::Result<json::Value> outcome =
        input_tree->is_object() ? tolvane::Result<json::Value>(std::move(*input_tree))
                                : tolvane::Result<json::Value>(tolvane::fail(line->scope));
    auto reply = headless::reply_line(std::move(outcome));
    check_reply(reply.before_id + line->id + reply.after_id, expected_id);
  }
  return 0;
}
