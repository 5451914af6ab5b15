/*
 * Checks JSON reading and writing along two routes that must agree: parsing text into a tree, and
 * pulling events one at a time from text or from a tree. Tables of documents run through both
 * routes, one for accepted input with its compact form and one for refused input with its exact
 * message and byte offset. Further tests pin the event order, array sizes and token offsets. The
 * rest cover the tree itself: sorted unique members, strict unsigned integers, the pretty form and
 * the teardown of very deep values.
 */
#include "json/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RoundTrip {
  const char* name;
  std::string input;
  std::string compact;
};

// GoogleTest finds this overload by the argument's type and prints the case name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class JsonRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The compact text of a document written from its events, without a tree.
tolvane::Result<std::string> compact_from_events(json::Events&& events) {
  // compact_text is given the first event already pulled, so the same call could also write a
  // value from the middle of a stream. It stops after that value and does not check what follows.
  return json::compact_text(events, events.next());
}

TEST_P(JsonRoundTrip, ParsesAndWritesCompact) {
  const auto& c = GetParam();
  auto parsed = json::parse(c.input);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(json::write_compact(*parsed), c.compact);
  // Writing is a fixed point: the compact text reads back to an equal tree.
  auto again = json::parse(json::write_compact(*parsed));
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, *parsed);
}

// Events from text come in document order with duplicates included, while those of a tree are
// already sorted and unique. Equal output shows that the writer itself sorts the members and keeps
// the last duplicate.
TEST_P(JsonRoundTrip, WritesTheSameCompactTextFromEvents) {
  const auto& c = GetParam();
  auto from_text = compact_from_events(json::TextEvents(c.input));
  ASSERT_TRUE(from_text.ok()) << from_text.error();
  EXPECT_EQ(*from_text, c.compact);
  auto parsed = json::parse(c.input);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  auto from_tree = compact_from_events(json::TreeEvents(*parsed));
  ASSERT_TRUE(from_tree.ok());
  EXPECT_EQ(*from_tree, c.compact);
}

// A later duplicate replaces the earlier value as a whole: the second "x" leaves {"z":3}, with
// nothing merged from the first. Names sort by decoded bytes, so U+0001, line feed, quote,
// backslash and "a" come as 01, 0A, 22, 5C, 61, though four of them are written with a leading
// backslash. Numbers keep their spelling, so 1e400, which no double can hold, passes unchanged.
// The last argument names each test, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRoundTrip,
    testing::Values(
        RoundTrip{"members_sorted", R"({"b":1,"a":2})", R"({"a":2,"b":1})"},
        RoundTrip{"last_duplicate_wins", R"({"a":1,"b":0,"a":[3]})", R"({"a":[3],"b":0})"},
        RoundTrip{"nested_duplicates", R"([{"x":{"y":1,"y":2},"x":{"z":3}}])",
                  R"([{"x":{"z":3}}])"},
        RoundTrip{"names_sort_by_their_bytes_not_their_escapes",
                  R"({"a":1,"\\":2,"\"":3,"\u0001":4,"\n":5,"\u0001":6})",
                  R"({"\u0001":6,"\n":5,"\"":3,"\\":2,"a":1})"},
        RoundTrip{"nested_objects_out_of_order",
                  R"({"b":{"d":[{"f":1,"e":2}],"c":0},"a":[{"y":1,"x":2,"y":3}]})",
                  R"({"a":[{"x":2,"y":3}],"b":{"c":0,"d":[{"e":2,"f":1}]}})"},
        RoundTrip{"byte_order_not_locale", "{\"\xC3\xA9\":1,\"z\":2,\"Z\":3,\"\":4}",
                  "{\"\":4,\"Z\":3,\"z\":2,\"\xC3\xA9\":1}"},
        RoundTrip{"numbers_keep_their_text",
                  "[-0,1.10,1e400,123456789012345678901234567890,1E+2,-1.5e-7,0,-0.0]",
                  "[-0,1.10,1e400,123456789012345678901234567890,1E+2,-1.5e-7,0,-0.0]"},
        RoundTrip{"whitespace_around_and_inside", " \t\n\r{ \"x\" : [ 1 , true , null ] } \n",
                  R"({"x":[1,true,null]})"},
        RoundTrip{"escapes_decoded_and_minimal", R"(["\u00e9\ud83d\ude00","\/","\u007f"])",
                  "[\"\xC3\xA9\xF0\x9F\x98\x80\",\"/\",\"\x7F\"]"},
        RoundTrip{"control_characters_escaped", R"("\u0001\u001f\b\f\n\r\t\"\\")",
                  R"("\u0001\u001f\b\f\n\r\t\"\\")"},
        RoundTrip{"marker_written_as_itself", "{\"k\":\"\xE2\x9F\xAAgizlendi\xE2\x9F\xAB\"}",
                  "{\"k\":\"\xE2\x9F\xAAgizlendi\xE2\x9F\xAB\"}"},
        RoundTrip{"nul_escape_kept", R"("a\u0000b")", R"("a\u0000b")"},
        RoundTrip{"scalars_at_root", "false", "false"},
        RoundTrip{"empty_containers", "[{},[]]", "[{},[]]"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
  const char* name;
  std::string input;
  std::string message;
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

class JsonRefusal : public testing::TestWithParam<Refusal> {};

// The whole message is compared, offset included, so moving the point where a fault is noticed
// fails the test even if the wording stays.
TEST_P(JsonRefusal, RefusesWithWhatAndWhere) {
  const auto& c = GetParam();
  auto parsed = json::parse(c.input);
  ASSERT_FALSE(parsed.ok()) << json::write_compact(*parsed);
  EXPECT_EQ(parsed.error(), c.message);
}

TEST_P(JsonRefusal, EventsFailWithTheSameMessage) {
  const auto& c = GetParam();
  json::TextEvents events(c.input);
  // For "1 2" the value 1 is written successfully and the fault shows only on the next pull, at
  // offset 2. For "[1,]" the writing itself fails. Both must end in the parser's message.
  auto written = json::compact_text(events, events.next());
  // The value may be whole with the fault after it: the end of the document reports it.
  if (written.ok()) {
    EXPECT_EQ(events.next(), json::Event::Failed) << *written;
    EXPECT_EQ(events.error(), c.message);
  } else {
    EXPECT_EQ(written.error(), c.message);
  }
  EXPECT_EQ(events.next(), json::Event::Failed);  // and stay failed
}

// Level n opens at offset n - 1, so 513 brackets exceed a limit of 512 at offset 512.
std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// Offsets count bytes from zero and point at the offending byte: in the ill-formed pair C3 28 that
// is the 28, at offset 3. Inputs with a NUL pass their length explicitly, since the literal alone
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRefusal,
    testing::Values(
        Refusal{"empty", "", "unexpected end of input at byte offset 0"},
        Refusal{"only_whitespace", "  \n", "unexpected end of input at byte offset 3"},
        Refusal{"two_values", "1 2", "unexpected text after the JSON value at byte offset 2"},
        Refusal{"trailing_comma_object", R"({"a":1,})",
                "expected a member name string at byte offset 7"},
        Refusal{"trailing_comma_array", "[1,]", "expected a value at byte offset 3"},
        Refusal{"missing_comma", "[1 2]", "expected ',' or ']' after an element at byte offset 3"},
        Refusal{"missing_colon", R"({"a" 1})", "expected ':' after a member name at byte offset 5"},
        Refusal{"unquoted_name", "{a:1}", "invalid literal at byte offset 1"},
        Refusal{"unclosed", R"({"a":[1)", "unexpected end of input at byte offset 7"},
        Refusal{"byte_order_mark", "\xEF\xBB\xBF{}", "unexpected byte order mark at byte offset 0"},
        Refusal{"invalid_utf8", "[\"\xC3\x28\"]",
                "invalid string: ill-formed UTF-8 byte at byte offset 3"},
        Refusal{"encoded_surrogate", "\"\xED\xA0\x80\"",
                "invalid string: ill-formed UTF-8 byte at byte offset 2"},
        Refusal{"non_ascii_outside_string", "[\xC3\xA9]", "invalid literal at byte offset 1"},
        Refusal{"lone_surrogate_escape", R"("\ud800")",
                "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF at "
                "byte offset 7"},
        Refusal{"raw_control_character", "\"a\x01\"",
                "invalid string: control character U+0001 (SOH) must be escaped to \\u0001 at byte "
                "offset 2"},
        Refusal{"nul_after_value", std::string("1\0", 2), "unexpected NUL byte at byte offset 1"},
        Refusal{"nul_in_string", std::string("\"a\0\"", 4), "unexpected NUL byte at byte offset 2"},
        Refusal{"leading_zero", "01", "unexpected text after the JSON value at byte offset 1"},
        Refusal{"bare_fraction", "1.", "invalid number; expected digit after '.' at byte offset 2"},
        Refusal{"nan", "NaN", "invalid literal at byte offset 0"},
        Refusal{"comment", "[1]//", "invalid literal at byte offset 3"},
        Refusal{"too_deep", nested_arrays(513),
                "nesting deeper than 512 levels at byte offset 512"},
        Refusal{"too_deep_objects",
                [] {
                  std::string s;
                  // Each level takes five bytes, so the 513th brace stands at 512 * 5 = 2560. The
                  // objects are never closed, but the depth is reported before the end of the
                  // input is reached.
                  for (int i = 0; i < 600; ++i) s += "{\"a\":";
                  return s;
                }(),
                "nesting deeper than 512 levels at byte offset 2560"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is inclusive: 512 levels are read and written, and the refusal table shows 513
// failing.
TEST(JsonReader, AcceptsNestingUpToTheLimit) {
  auto parsed = json::parse(nested_arrays(json::kMaxDepth));
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(json::write_compact(*parsed), nested_arrays(json::kMaxDepth));
}

// Each event with its text where it has one, e.g. "name:a" or "number:1.50".
std::vector<std::string> all_events(json::Events& events) {
  // Indexed by the numeric value of the event, so the order must match the declaration of
  // json::Event. Inserting or moving an enumerator there means changing this list too.
  static const char* const kNames[] = {"null", "false", "true", "number", "string", "[",
                                       "]",    "{",     "name", "}",      "end",    "failed"};
  std::vector<std::string> seen;
  json::Event event;
  // The body runs before the test so that the closing "end" or "failed" is recorded as well.
  do {
    event = events.next();
    std::string entry = kNames[static_cast<int>(event)];
    if (event == json::Event::Number || event == json::Event::String ||
        event == json::Event::Name) {
      entry += ":" + std::string(events.text());
    }
    seen.push_back(entry);
  } while (event != json::Event::End && event != json::Event::Failed);
  return seen;
}

// The input is already sorted and free of duplicates, which is why both sources can give the same
// list. String text is decoded: the escape \n in the input is a real line break in the expected
// entry.
TEST(JsonEvents, ATreeGivesTheEventsOfItsCompactText) {
  const std::string text = R"({"a":[1.50,"x\ny",true,false,null,{}],"b":{"c":[[]]},"d":-0})";
  json::TextEvents from_text(text);
  const std::vector<std::string> expected{
      "{", "name:a", "[", "number:1.50", "string:x\ny", "true",   "false", "null",
      "{", "}",      "]", "name:b",      "{",           "name:c", "[",     "[",
      "]", "]",      "}", "name:d",      "number:-0",   "}",      "end"};
  EXPECT_EQ(all_events(from_text), expected);
  auto tree = json::parse(text);
  ASSERT_TRUE(tree.ok());
  json::TreeEvents from_tree(*tree);
  EXPECT_EQ(all_events(from_tree), expected);
}

// The sizes the events give at every BeginArray, in document order.
std::vector<std::size_t> array_sizes(json::Events& events) {
  std::vector<std::size_t> sizes;
  for (json::Event event = events.next(); event != json::Event::End; event = events.next()) {
    // An empty list matches no expectation here, so a failure in the stream shows up as a mismatch
    // and the loop cannot run on past it.
    if (event == json::Event::Failed) return {};
    // Asked before any element has been pulled, so the size must be known ahead of the elements.
    if (event == json::Event::BeginArray) sizes.push_back(events.array_size());
  }
  return sizes;
}

TEST(JsonEvents, ArraysTellHowManyElementsTheyHold) {
  // Brackets, commas and escaped quotes inside strings and names must not be counted. The outer
  // array holds nine elements, and [2,3,[4]] counts three because a nested array is one element.
  const std::string text =
      R"([ [], [1], {"a]":[2,3,[4]], ",b":"]"}, "\"],[", [[]] , -1.5e3, true, null ,"" ])";
  const std::vector<std::size_t> expected{9, 0, 1, 3, 1, 1, 0};
  json::TextEvents from_text(text);
  EXPECT_EQ(array_sizes(from_text), expected);
  auto tree = json::parse(text);
  ASSERT_TRUE(tree.ok()) << tree.error();
  json::TreeEvents from_tree(*tree);
  EXPECT_EQ(array_sizes(from_tree), expected);
}

TEST(JsonEvents, TokenOffsetsSpanEachValueInTheText) {
  const std::string text = R"( {"a" : [1, {"b":"c\"d"}] , "e":-2.5e3, "f" : {} } )";
  json::TextEvents events(text);
  ASSERT_EQ(events.next(), json::Event::BeginObject);
  std::vector<std::string> values;
  for (json::Event event = events.next(); event == json::Event::Name; event = events.next()) {
    // The start has to be read before skip_value moves the events on. Afterwards token_end()
    // belongs to the value's last token, so the two offsets enclose the whole value, nested parts
    // included.
    json::Event first = events.next();
    std::size_t begin = events.token_begin();
    ASSERT_TRUE(json::skip_value(events, first));
    values.push_back(text.substr(begin, events.token_end() - begin));
  }
  // A token begins right after the one before it, so white space after the colon belongs to the
  // span: "-2.5e3" follows its colon directly, while the other two start with a space.
  EXPECT_EQ(values, (std::vector<std::string>{R"( [1, {"b":"c\"d"}])", "-2.5e3", " {}"}));
  // The loop stopped on the event that closes the object, so only the end of the document is left.
  EXPECT_EQ(events.next(), json::Event::End);
}

TEST(JsonTree, DestroysVeryDeepTreesWithoutRecursion) {
  json::Value value;
  for (int i = 0; i < 1'000'000; ++i) {
    // Alternating arrays and objects makes the teardown pass through both kinds of container.
    // Moving the previous value inside keeps each round cheap; copying it would repeat the whole
    // tree.
    if (i % 2 == 0) {
      json::Array items;
      items.push_back(std::move(value));
      value = json::Value(std::move(items));
    } else {
      json::Object object;
      object.set("k", std::move(value));
      value = json::Value(std::move(object));
    }
  }
  value = json::Value();  // would overflow the stack if teardown recursed
  EXPECT_TRUE(value.is_null());
}

TEST(JsonWriter, PrettyFormIndentsTwoSpacesOneEntryPerLine) {
  auto parsed = json::parse(R"({"e":"x","b":[1,{}],"a":{"d":[],"c":null}})");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // Members come out sorted, and empty containers stay on one line as [] and {}. There is no line
  // break after the last brace.
  EXPECT_EQ(json::write_pretty(*parsed),
            "{\n"
            "  \"a\": {\n"
            "    \"c\": null,\n"
            "    \"d\": []\n"
            "  },\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {}\n"
            "  ],\n"
            "  \"e\": \"x\"\n"
            "}");
  EXPECT_EQ(json::write_pretty(json::Value("a\"b")), R"("a\"b")");
}

TEST(JsonTree, ObjectKeepsMembersSortedAndUnique) {
  json::Object object;
  object.set("b", json::Value(true));
  object.set("a", json::Value("x"));
  object.set("c", json::Value());
  // Setting an existing name replaces the value, even one of another type, and adds no second
  // member.
  object.set("a", json::Value::from_u64(7));
  // erase() tells whether the name was there; a missing name leaves the object as it was.
  EXPECT_TRUE(object.erase("c"));
  EXPECT_FALSE(object.erase("missing"));
  EXPECT_EQ(json::write_compact(json::Value(object)), R"({"a":7,"b":true})");
  ASSERT_NE(object.find("b"), nullptr);
  EXPECT_EQ(object.find("B"), nullptr);
}

TEST(JsonTree, UnsignedIntegersAreJudgedOnTheirText) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> expected;
  };
  // The largest accepted value is 2^64 - 1, and one more gives nothing instead of wrapping to 0.
  // "30.0" and "1e3" are whole numbers but are refused for their spelling, as is "-0" for its
  // sign. A string of digits is not a number.
  const Case cases[] = {
      {"0", 0},
      {"30", 30},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"30.0", std::nullopt},
      {"1e3", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"\"1\"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = json::parse(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed->as_u64(), c.expected) << c.text;
  }
}

}  // namespace
