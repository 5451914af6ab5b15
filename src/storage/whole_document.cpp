#include "storage/whole_document.h"

#include <cstddef>

#include "json/reader.h"

namespace storage {
namespace {

// Passes a document's events on and counts the member names written, so the tree is built and
// the names are counted in one reading.
class NameCounter final : public json::Events {
 public:
  explicit NameCounter(json::Events& events) : events_(events) {}

  json::Event next() override {
    const json::Event event = events_.next();
    if (event == json::Event::Name) ++names_;
    return event;
  }
  std::string_view text() const override { return events_.text(); }
  std::string take_text() override { return events_.take_text(); }
  const std::string& error() const override { return events_.error(); }
  std::size_t array_size() const override { return events_.array_size(); }

  std::size_t names() const { return names_; }

 private:
  json::Events& events_;
  std::size_t names_ = 0;
};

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
  json::TextEvents events(text);
  NameCounter counter(events);
  auto document = json::read_value(counter, counter.next());
  if (!document.ok()) return document;
  if (counter.next() != json::Event::End) return tolvane::fail(counter.error());
  // Each repeated name leaves one member fewer in the tree than the text writes.
  if (counter.names() != members_kept(*document)) {
    return tolvane::fail("Bir nesnede aynı üye adı birden çok kez geçiyor.");
  }
  return document;
}

}  // namespace storage
