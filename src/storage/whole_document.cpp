#include "storage/whole_document.h"

#include <cstddef>

#include "json/reader.h"

namespace storage {
namespace {

// The member names written in `text`, which the reader has accepted as one document.
std::size_t names_written(std::string_view text) {
  std::size_t names = 0;
  json::TextEvents events(text);
  for (json::Event event = events.next(); event != json::Event::End && event != json::Event::Failed;
       event = events.next()) {
    if (event == json::Event::Name) ++names;
  }
  return names;
}

// The members the tree holds, at every depth.
std::size_t members_kept(const json::Value& value) {
  std::size_t members = 0;
  if (value.is_array()) {
    for (const auto& element : value.as_array()) members += members_kept(element);
  } else if (value.is_object()) {
    members += value.as_object().size();
    for (const auto& [name, member] : value.as_object()) members += members_kept(member);
  }
  return members;
}

}  // namespace

tolvane::Result<json::Value> read_whole_document(std::string_view text) {
  auto document = json::parse(text);
  if (!document.ok()) return document;
  // Each repeated name leaves one member fewer in the tree than the text writes.
  if (names_written(text) != members_kept(*document)) {
    return tolvane::fail("Bir nesnede aynı üye adı birden çok kez geçiyor.");
  }
  return document;
}

}  // namespace storage
