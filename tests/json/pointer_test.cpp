/*
 * Looks up and replaces values in one small parsed document by pointer string, and compares the
 * results as compact JSON text. Each test parses a document of its own through the helper, so a
 * replacement in one cannot disturb the other. A lookup gives the address of a value inside the
 * document, or null when the pointer names nothing; a replacement reports success as a bool.
 */
#include <gtest/gtest.h>

#include "json/json.h"

namespace {

// The example document of RFC 6901 section 5, plus members that tell escaping order and array
// index rules apart.
json::Value example() {
  auto parsed = json::parse(R"({
    "foo": ["bar", "baz"], "": 0, "a/b": 1, "c%d": 2, "e^f": 3, "g|h": 4, "i\\j": 5,
    "k\"l": 6, " ": 7, "m~n": 8, "~1": 9, "01": 10
  })");
  EXPECT_TRUE(parsed.ok()) << parsed.error();
  return std::move(*parsed);
}

TEST(JsonPointer, FindsWhatEachPointerNames) {
  const json::Value doc = example();
  struct Case {
    const char* pointer;
    const char* expected;  // compact JSON, or null for "names nothing"
  };
  const Case cases[] = {
      {"", nullptr},  // checked separately: the whole document
      {"/foo", R"(["bar","baz"])"},
      {"/foo/0", R"("bar")"},
      {"/foo/1", R"("baz")"},
      {"/", "0"},
      {"/a~1b", "1"},
      {"/c%d", "2"},
      {"/e^f", "3"},
      {"/g|h", "4"},
      {"/i\\j", "5"},
      {"/k\"l", "6"},
      {"/ ", "7"},
      {"/m~0n", "8"},
      {"/~01", "9"},  // "~0" then "1": the name "~1", not "/"
      {"/01", "10"},  // object members are named, not indexed
      {"/foo/01", nullptr},
      {"/foo/-", nullptr},
      {"/foo/2", nullptr},
      {"/foo/+1", nullptr},
      {"/foo/0/x", nullptr},
      {"foo", nullptr},
      {"/missing", nullptr},
  };
  EXPECT_EQ(json::find_pointer(doc, ""), &doc);
  for (const auto& c : cases) {
    // The null in this row would otherwise be read as "names nothing", while the empty pointer
    // does find the document.
    if (std::string_view(c.pointer).empty()) continue;
    const json::Value* found = json::find_pointer(doc, c.pointer);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, nullptr) << c.pointer;
    } else {
      // Fatal, since the next line dereferences the result.
      ASSERT_NE(found, nullptr) << c.pointer;
      EXPECT_EQ(json::write_compact(*found), c.expected) << c.pointer;
    }
  }
}

TEST(JsonPointer, ReplacesOnlyWhatExists) {
  json::Value doc = example();
  EXPECT_TRUE(json::replace_pointer(doc, "/foo/1", json::Value("new")));
  EXPECT_EQ(json::write_compact(*json::find_pointer(doc, "/foo")), R"(["bar","new"])");

  // A full copy, so that a refused replacement that still changed something would show, such as
  // "x" appended at index 2 of the two-element array.
  const json::Value before = doc;
  EXPECT_FALSE(json::replace_pointer(doc, "/foo/2", json::Value("x")));
  EXPECT_FALSE(json::replace_pointer(doc, "/nothing/here", json::Value("x")));
  EXPECT_EQ(doc, before);

  // The empty pointer replaces the root itself, here an object by a bare false.
  EXPECT_TRUE(json::replace_pointer(doc, "", json::Value(false)));
  EXPECT_EQ(json::write_compact(doc), "false");
}

}  // namespace
