/*
 * Checks how request records and upload fields are read from JSON and how upload fields and
 * responses are written back. Requests are read through two sources, a parsed json::Value tree and
 * a json::TextEvents stream, and both must give the same record or the same error. An object with
 * named keys and an array with fixed places are two spellings of one record. The helper described
 * flattens an outcome into text, so records and errors compare in one step. Error messages are
 * compared word for word.
 */
#include "engine/records.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace {

json::Value parse(std::string_view text) {
  auto value = json::parse(text);
  // An ASSERT_ macro would not compile here, as it leaves with a bare return, so a failed parse is
  // recorded and the test goes on with a default Value.
  EXPECT_TRUE(value.ok()) << value.error();
  return value.ok() ? std::move(*value) : json::Value();
}

TEST(RequestInputReading, FillsDefaultsForAbsentOptionalFields) {
  // The array has no names, so a null must hold the body's place for 30 to land on the timeout.
  // The six places after the timeout may be left off, like absent keys in the object.
  for (const char* text : {R"({"method":"GET","url":"http://a/","headers":[],"timeout":30})",
                           R"(["GET","http://a/",[],null,30])"}) {
    auto input = engine::read_request_input(parse(text));
    ASSERT_TRUE(input.ok()) << text << ": " << input.error();
    EXPECT_EQ(input->method, "GET");
    EXPECT_EQ(input->timeout, 30u);
    EXPECT_FALSE(input->body.has_value());
    EXPECT_FALSE(input->file_path.has_value());
    EXPECT_TRUE(input->multipart.empty());
    EXPECT_TRUE(input->redact_values.empty());
    EXPECT_TRUE(input->redact_pointers.empty());
    EXPECT_FALSE(input->follow_redirects);
    EXPECT_EQ(input->cookie_mode, "");
  }
}

TEST(RequestInputReading, ReadsEveryFieldInBothForms) {
  // The pairs A, B, A must come out as three pairs in that order, so reading neither merges nor
  // sorts headers. The unknown key is skipped without an error.
  const char* object = R"({
    "method": "propfind", "url": "https://h/p", "headers": [["A","1"],["B","2"],["A","3"]],
    "body": "x", "timeout": 300, "filePath": "/tmp/f", "followRedirects": true,
    "cookieMode": "session", "redactValues": ["s"], "redactPointers": ["/token"],
    "multipart": [{"key":"k","value":"v","type":"file","path":"/p","filename":null}],
    "unknown": {"anything": [1, 2]}
  })";
  // Multipart comes sixth here, right after the timeout, though the object text names it near the
  // end. Inserting a field in the middle would shift the meaning of the places after it.
  const char* array = R"(["propfind","https://h/p",[["A","1"],["B","2"],["A","3"]],"x",300,
    [["k","v","file","/p",null]],"/tmp/f",true,"session",["s"],["/token"]])";
  for (const char* text : {object, array}) {
    auto input = engine::read_request_input(parse(text));
    ASSERT_TRUE(input.ok()) << input.error();
    EXPECT_EQ(input->method, "propfind");
    EXPECT_EQ(input->headers, (engine::HeaderList{{"A", "1"}, {"B", "2"}, {"A", "3"}}));
    EXPECT_EQ(input->body, "x");
    EXPECT_EQ(input->timeout, 300u);
    EXPECT_EQ(input->file_path, "/tmp/f");
    EXPECT_TRUE(input->follow_redirects);
    EXPECT_EQ(input->cookie_mode, "session");
    EXPECT_EQ(input->redact_values, std::vector<std::string>{"s"});
    EXPECT_EQ(input->redact_pointers, std::vector<std::string>{"/token"});
    ASSERT_EQ(input->multipart.size(), 1u);
    EXPECT_EQ(input->multipart[0].path, "/p");
    EXPECT_FALSE(input->multipart[0].filename.has_value());
    // Neither form gives this value: the object part lacks the key and the array part stops after
    // five of six places.
    EXPECT_TRUE(input->multipart[0].enabled);
  }
}

TEST(RequestInputReading, RefusesWithTheFirstProblemInTheDefinedOrder) {
  struct Case {
    const char* input;
    const char* message;
  };
  // The first row lacks both url and timeout and reports url. The second lacks method, yet its
  // badly typed timeout wins. In the third, headers is reported although url stands earlier in the
  // text. Null cannot stand in for an absent followRedirects or cookieMode, even though body
  // accepts it. The length messages name the full count of 11, although a five-element array is
  // accepted.
  const Case cases[] = {
      // missing fields are reported in declaration order, after every present value is read
      {R"({"method":"GET","headers":[]})", "missing field `url`"},
      {R"({"url":"u","headers":[],"timeout":"30"})",
       "invalid type for `timeout`: expected an unsigned 64-bit integer, found a string"},
      // of two badly typed members, the one whose key sorts first
      {R"({"url":1,"method":"GET","headers":{},"timeout":1})",
       "invalid type for `headers`: expected an array of [name, value] pairs, found an object"},
      {R"({"method":"GET","url":"u","headers":[],"timeout":1,"followRedirects":null})",
       "invalid type for `followRedirects`: expected a boolean, found null"},
      {R"({"method":"GET","url":"u","headers":[["a"]],"timeout":1})",
       "invalid length 1 in `headers`, expected a [name, value] pair"},
      {R"({"method":"GET","url":"u","headers":[["a","b","c"]],"timeout":1})",
       "invalid length 3 in `headers`, expected a [name, value] pair"},
      {R"({"method":"GET","url":"u","headers":[["a",1]],"timeout":1})",
       "invalid type for `headers`: expected a header name or value string, found a number"},
      {R"({"method":null,"url":"u","headers":[],"timeout":1})",
       "invalid type for `method`: expected a string, found null"},
      {R"({"method":"GET","url":"u","headers":[],"timeout":1,"cookieMode":null})",
       "invalid type for `cookieMode`: expected a string, found null"},
      {R"({"method":"GET","url":"u","headers":[],"timeout":1,"multipart":[{"key":"k"}]})",
       "missing field `value`"},
      {R"({"method":"GET","url":"u","headers":[],"timeout":1,"redactValues":["a",2]})",
       "invalid type for `redactValues`: expected an array of strings, found a number"},
      {R"(["GET","u",[]])", "invalid length 3, expected struct RequestInput with 11 elements"},
      {R"(["GET","u",[],null,1,[],null,false,"",[],[],1])",
       "invalid length 12, expected struct RequestInput with 11 elements"},
      {R"("GET")", "invalid type: expected struct RequestInput, found a string"},
      {"null", "invalid type: expected struct RequestInput, found null"},
  };
  for (const auto& c : cases) {
    auto input = engine::read_request_input(parse(c.input));
    ASSERT_FALSE(input.ok()) << c.input;
    EXPECT_EQ(input.error(), c.message) << c.input;
  }
}

TEST(RequestInputReading, TimeoutTakesOnlyNonNegative64BitIntegers) {
  // The spelling decides, not the numeric value: 30.0 and 3e1 are whole numbers but are refused,
  // and so is -0. The upper edge is 2^64 - 1; the last row is one more and fails.
  const std::pair<const char*, bool> cases[] = {
      {"0", true},
      {"301", true},
      {"18446744073709551615", true},
      {"30.0", false},
      {"3e1", false},
      {"-1", false},
      {"-0", false},
      {"18446744073709551616", false},
  };
  for (const auto& [number, accepted] : cases) {
    // The number is pasted in as raw JSON text, since a C++ number would lose the difference
    // between 30 and 30.0.
    std::string text =
        std::string(R"({"method":"GET","url":"u","headers":[],"timeout":)") + number + "}";
    EXPECT_EQ(engine::read_request_input(parse(text)).ok(), accepted) << number;
  }
}

TEST(UploadFieldReading, DefaultsAndRefusals) {
  auto plain = engine::read_upload_field(parse(R"({"key":"k","value":"v","type":"text"})"));
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_TRUE(plain->enabled);
  EXPECT_FALSE(plain->path.has_value());

  auto disabled = engine::read_upload_field(parse(R"(["k","v","text",null,null,false])"));
  ASSERT_TRUE(disabled.ok()) << disabled.error();
  EXPECT_FALSE(disabled->enabled);

  // Leaving enabled out gives true, but an explicit null is refused.
  const std::pair<const char*, const char*> refused[] = {
      {R"(["k","v"])", "invalid length 2, expected struct UploadField with 6 elements"},
      {R"(["k","v","t",null,null,true,1])",
       "invalid length 7, expected struct UploadField with 6 elements"},
      {R"({"value":"v","type":"t"})", "missing field `key`"},
      {R"({"key":"k","value":"v","type":"t","enabled":null})",
       "invalid type for `enabled`: expected a boolean, found null"},
      {"7", "invalid type: expected struct UploadField, found a number"},
  };
  for (const auto& [text, message] : refused) {
    auto field = engine::read_upload_field(parse(text));
    ASSERT_FALSE(field.ok()) << text;
    EXPECT_EQ(field.error(), message) << text;
  }
}

// Everything a reading gives, as one text: the error, or every field of the record.
std::string described(const tolvane::Result<engine::RequestInput>& input) {
  if (!input) return "error: " + input.error();
  std::string out = input->method + "|" + input->url + "|" + input->body.value_or("<none>") + "|" +
                    std::to_string(input->timeout) + "|" + input->file_path.value_or("<none>") +
                    "|" + (input->follow_redirects ? "follow" : "stay") + "|" + input->cookie_mode +
                    "|";
  for (const auto& [name, value] : input->headers) out += "[" + name + ":" + value + "]";
  for (const auto& part : input->multipart) {
    out += json::write_compact(engine::to_json(part));
  }
  // The bar after each list shows which one an item came from: a lone value "a" ends the text with
  // <a>||, a lone pointer "a" with |<a>|.
  for (const auto& list : {input->redact_values, input->redact_pointers}) {
    for (const auto& item : list) out += "<" + item + ">";
    out += "|";
  }
  return out;
}

TEST(RequestInputReading, ReadsTheSameFromTextEventsAsFromTheTree) {
  // Refused texts are included because both sources must agree on errors too. Repeated names are
  // the hard part for a stream: in the third text the 5 cannot be refused at once, since "GET"
  // replaces it later, and in the fourth good headers must give way to a 5. Such an error is
  // settled only when the object ends.
  const char* const texts[] = {
      R"({"method":"GET","url":"u","headers":[["A","1"],["A","2"]],"timeout":5})",
      R"(["propfind","https://h/p",[["A","1"]],"x",300,[["k","v","file","/p",null]],"/tmp/f",)"
      R"(true,"session",["s"],["/token"]])",
      // a name given twice: its last value decides, whatever the first was
      R"({"method":5,"url":"u","headers":[],"timeout":1,"method":"GET"})",
      R"({"method":"GET","url":"u","headers":[["a","b"]],"timeout":1,"headers":5})",
      R"({"method":"GET","url":"u","headers":5,"timeout":1,"headers":[["a","b"]]})",
      R"({"method":"GET","url":"u","headers":[["x","y"]],"timeout":1,"headers":[["a","b"]]})",
      R"({"method":"GET","url":"u","headers":[],"timeout":1,"body":"x","body":null})",
      R"({"method":"GET","url":"u","headers":[],"timeout":1,"multipart":[)"
      R"({"key":"k","value":1,"type":"t","value":"v"}],"redactValues":["a"],"redactValues":[]})",
      // values nothing reads are passed over, however deep
      R"({"junk":[[{"a":[1,{"b":null}]}]],"method":"GET","url":"u","headers":[["a","b",[[]]]],)"
      R"("timeout":1})",
      R"({"method":"GET","url":"u","headers":[[{"n":[1]},"b"],[1,2,3]],"timeout":1})",
      R"(["GET","u",[],null,1,[],null,false,"",[],[],[[1],{"a":2}]])",
      R"(["GET",{"u":[]},[],null,[1],7])",
      R"({"method":"GET","url":"u","headers":[],"timeout":1,"multipart":[["k","v","t",{"x":1}]]})",
      R"({"method":"GET","url":"u","headers":[],"timeout":-1,"followRedirects":[true]})",
      R"([])",
      R"({})",
  };
  for (const char* text : texts) {
    json::TextEvents events(text);
    EXPECT_EQ(described(engine::read_request_input(events)),
              described(engine::read_request_input(parse(text))))
        << text;
    // End must follow refused texts as well, so a reader that returned at the first bad member
    // with events still unread would fail here.
    EXPECT_EQ(events.next(), json::Event::End) << text;  // the whole value was read
  }
}

// A reader that stores nothing keeps no redaction list but refuses a bad one alike.
TEST(RequestInputReading, CheckingOnlyKeepsNoRedactionListAndRefusesTheSame) {
  const char* const texts[] = {
      R"({"method":"GET","url":"u","headers":[],"timeout":1,"redactValues":["a","b"],)"
      R"("redactPointers":["/t"]})",
      R"({"method":"GET","url":"u","headers":[],"timeout":1,"redactValues":["a",5,"c"]})",
      R"({"method":"GET","url":"u","headers":[],"timeout":1,"redactPointers":"x"})",
      R"(["GET","u",[],null,1,[],null,false,"",["s",[1]],[]])",
  };
  for (const char* text : texts) {
    json::TextEvents kept(text);
    json::TextEvents checked(text);
    auto full = engine::read_request_input(kept);
    auto lean = engine::read_request_input(checked, engine::Redaction::CheckOnly);
    ASSERT_EQ(full.ok(), lean.ok()) << text;
    if (!full.ok()) {
      EXPECT_EQ(lean.error(), full.error()) << text;
      continue;
    }
    EXPECT_TRUE(lean->redact_values.empty() && lean->redact_pointers.empty()) << text;
    // The lists are the one permitted difference. Once they are cleared in the full record, both
    // must give the same text.
    full->redact_values.clear();
    full->redact_pointers.clear();
    EXPECT_EQ(described(std::move(lean)), described(std::move(full))) << text;
    EXPECT_EQ(checked.next(), json::Event::End) << text;
  }
}

TEST(RequestInputReading, TextEventsThatFailGiveTheReadersMessage) {
  // The comma after the header pair has no value behind it. Counting from 0, the bracket after
  // that comma is byte 47, where a value was due.
  const char* text = R"({"method":"GET","url":"u","headers":[["a","b"],],"timeout":1})";
  json::TextEvents events(text);
  auto input = engine::read_request_input(events);
  ASSERT_FALSE(input.ok());
  EXPECT_EQ(input.error(), "expected a value at byte offset 47");
  EXPECT_EQ(input.error(), json::parse(text).error());
}

TEST(UploadFieldWriting, WritesAllSixKeys) {
  // The initializer follows the array places: key, value, type, path, filename, enabled. The
  // output sorts the keys and writes the absent filename as null, whereas the response record
  // below omits absent keys.
  engine::UploadField field{"k", "v", "file", "/tmp/a", std::nullopt, false};
  EXPECT_EQ(
      json::write_compact(engine::to_json(field)),
      R"({"enabled":false,"filename":null,"key":"k","path":"/tmp/a","type":"file","value":"v"})");
}

TEST(ResponseOutputWriting, CompactFormKeepsDeclarationOrderAndOmitsAbsentKeys) {
  // historyWarning and bodyBase64 stay unset and must not appear in the output, while truncated
  // and binary are written even when false.
  engine::ResponseOutput text;
  text.status = 200;
  text.status_text = "OK";
  text.headers = {{"content-type", "application/json"}, {"x", "\"q\""}};
  text.body = "{\"a\":1}";
  text.elapsed_ms = 12;
  text.size = 7;
  text.url = "http://h/";
  text.content_type = "application/json";
  EXPECT_EQ(engine::write_compact(text),
            R"({"status":200,"statusText":"OK","headers":[["content-type","application/json"],)"
            R"(["x","\"q\""]],"body":"{\"a\":1}","elapsedMs":12,"size":7,"truncated":false,)"
            R"("url":"http://h/","binary":false,"contentType":"application/json"})");

  engine::ResponseOutput binary;
  binary.status = 299;
  binary.binary = true;
  // An empty string still counts as present, so bodyBase64 is written as "" instead of being left
  // out.
  binary.body_base64 = "";
  binary.history_warning = "w";
  binary.content_type = "image/png";
  const std::string written = engine::write_compact(binary);
  EXPECT_EQ(written,
            R"({"status":299,"statusText":"","headers":[],"body":"","elapsedMs":0,"size":0,)"
            R"("truncated":false,"url":"","historyWarning":"w","binary":true,"bodyBase64":"",)"
            R"("contentType":"image/png"})");

  // The tree form holds the same members, sorted.
  EXPECT_EQ(json::write_compact(engine::to_json(binary)), json::write_compact(parse(written)));
  // Parsing and rewriting sorts the keys, which evens out the order alone. A tree holding null for
  // an absent key would differ.
  EXPECT_EQ(json::write_compact(engine::to_json(text)),
            json::write_compact(parse(engine::write_compact(text))));
}

}  // namespace
