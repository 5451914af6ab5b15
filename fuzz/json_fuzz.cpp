// Any bytes in: the reader either refuses them with a message or gives a tree whose compact and
// pretty forms read back to the same tree; the compact writer fed by the text's events gives the
// tree's compact form, or the same refusal, and every array of a text that parses holds as many
// elements as its events said at its start. Never a crash, a leak or a hang.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace {

void check_array_sizes(std::string_view text) {
  json::TextEvents events(text);
  struct Open {
    bool is_array;
    std::size_t said;
    std::size_t seen = 0;
  };
  std::vector<Open> open;
  for (json::Event event = events.next(); event != json::Event::End; event = events.next()) {
    if (event == json::Event::Failed) std::abort();
    bool value_begins = event != json::Event::Name && event != json::Event::EndArray &&
                        event != json::Event::EndObject;
    if (value_begins && !open.empty()) ++open.back().seen;
    if (event == json::Event::BeginArray) open.push_back(Open{true, events.array_size()});
    if (event == json::Event::BeginObject) open.push_back(Open{false, 0});
    if (event == json::Event::EndArray || event == json::Event::EndObject) {
      if (open.back().is_array && open.back().seen != open.back().said) std::abort();
      open.pop_back();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = json::parse(text);
  json::TextEvents events(text);
  auto compact = json::compact_text(events, events.next());
  bool events_ok = compact.ok() && events.next() == json::Event::End;
  if (events_ok != parsed.ok()) std::abort();
  if (!parsed.ok() && events.error() != parsed.error()) std::abort();
  if (parsed.ok() && *compact != json::write_compact(*parsed)) std::abort();
  if (!parsed.ok()) {
    if (parsed.error().find("byte offset") == std::string::npos) std::abort();
    // Use the refused bytes as a pointer into a small fixed document instead.
    static const json::Value doc = *json::parse(R"({"a":[1,{"b":null}],"~":{"/":true}})");
    (void)json::find_pointer(doc, text);
    return 0;
  }
  for (const auto& written : {json::write_compact(*parsed), json::write_pretty(*parsed)}) {
    auto again = json::parse(written);
    if (!again.ok() || !(*again == *parsed)) std::abort();
  }
  check_array_sizes(text);
  (void)json::find_pointer(*parsed, "/a/0");
  return 0;
}
