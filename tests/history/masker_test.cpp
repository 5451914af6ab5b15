// The masker of secret forms and the reading of wrapped JSON bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base64/base64.h"
#include "history/json_body.h"
#include "history/redaction.h"
#include "json/writer.h"

namespace {

using history::kMarker;
using Secrets = std::vector<std::string>;

const std::string M(kMarker);
// Each bracket of the marker is three UTF-8 bytes and so nine characters once percent-encoded; the
// eight letters between them stay as they are.
const std::string kEncodedMarker = "%E2%9F%AAgizlendi%E2%9F%AB";

struct MaskCase {
  const char* label;
  Secrets secrets;
  std::string text;
  std::string masked;
};

std::string mask(const Secrets& secrets, std::string_view text) {
  return history::SecretMasker(secrets).mask(text);
}

TEST(SecretMasker, HidesEachEncodedFormOfAValue) {
  // The 13-byte value fills bits 8 to 111 of the text, so Base64 characters 2 to 17 depend on it
  // alone. Characters 1 and 18 also carry bits of its neighbours, which is why the expected text
  // keeps substr(0, 2) and substr(18).
  const std::string b64 = base64::encode(
      "x"
      "B64-secret-10"
      "yz");  // the value at offset 1
  // Hex digits of an escape match in either case but the letters around it do not, so zorro%2F1
  // stays while Zorro%2f1 is masked. The value a/b is hidden as written, yet its escaped form
  // a%2Fb is left alone. In standard Base64 the 104 bits of B64-secret-10 fill 17 characters, and
  // the last two bits share a character with the padding, which leaves A==.
  const std::vector<MaskCase> cases = {
      {"plain", {"s3cr3t"}, "a s3cr3t b", "a " + M + " b"},
      {"form body, blank as +", {"f/rm sec&07"}, "n=f%2Frm+sec%2607&x", "n=" + M + "&x"},
      {"query, blank as %20", {"f/rm sec&07"}, "n=f%2Frm%20sec%2607", "n=" + M},
      {"hex digits in either case", {"a/b:c?d"}, "a%2fb%3Ac%3fd", M},
      {"fragment set", {"Fr{ag}?x 8"}, "#Fr{ag}?x%208", "#" + M},
      {"path set", {"Fr{ag}?x 8"}, "/Fr%7Bag%7D%3Fx%208/", "/" + M + "/"},
      {"host name, lower-cased",
       {"HostSecret7"},
       "https://hostsecret7.example/",
       "https://" + M + ".example/"},
      {"host name, punycoded",
       {"bücher"},
       "http://xn--bcher-kva.example/",
       "http://" + M + ".example/"},
      {"letters outside an escape keep their case",
       {"Zorro/1"},
       "zorro%2F1 Zorro%2f1",
       "zorro%2F1 " + M},
      {"JSON-escaped, minimal", {"pa\"ss\\w"}, R"(x "pa\"ss\\w" y)", "x \"" + M + "\" y"},
      {"JSON-escaped, \\/ and \\u escapes",
       {"p/é\"q"},
       R"(p\/\u00E9\"q and p/\u00e9\"q)",
       M + " and " + M},
      {"JSON-escaped, HTML-safe", {"a<b>&c"}, R"(a\u003cb\u003e\u0026c)", M},
      {"read back from a JSON string", {R"(Jb\"q\n7z)"}, "Jb\"q\n7z", M},
      {"HTML-escaped",
       {"<Ht&ml\"'9>"},
       "&lt;Ht&amp;ml&quot;&#x27;9&gt; &lt;Ht&amp;ml&#34;&#39;9&gt;",
       M + " " + M},
      {"Base64, standard", {"B64-secret-10"}, base64::encode("B64-secret-10"), M + "A=="},
      {"Base64 at offset 1", {"B64-secret-10"}, b64, b64.substr(0, 2) + M + b64.substr(18)},
      {"Base64 at offset 2, URL-safe", {"?\?>>?"}, "YWI_Pz4-Pw==", "YWI" + M + "w=="},
      {"short values only as they are", {"a/b"}, "a/b a%2Fb", M + " a%2Fb"},
      {"empty values ignored", {""}, "text", "text"},
      {"no values", {}, "s3cr3t", "s3cr3t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mask(c.secrets, c.text), c.masked) << c.label;
  }
}

TEST(SecretMasker, CoversOverlapsWithOneMarkerAndKeepsMarkers) {
  // Overlapping matches merge: in xabcdefghiy the spans 1 to 7 and 4 to 10 become one marker over
  // 1 to 10. Matches that merely touch, as in abcdabcd, get a marker each. A match inside a marker
  // already in the text changes nothing, and one that starts in a marker and runs past it takes
  // the tail along.
  const std::vector<MaskCase> cases = {
      {"one value begins another", {"abc", "abcdef"}, "<abcdef>", "<" + M + ">"},
      {"two values overlap", {"abcdef", "defghi"}, "xabcdefghiy", "x" + M + "y"},
      {"adjacent occurrences", {"abcd"}, "abcdabcd", M + M},
      {"a value inside a marker", {"gizlendi"}, M + " gizlendi", M + " " + M},
      {"a value inside the encoded marker",
       {"9F%AAgiz"},
       "q=" + kEncodedMarker,
       "q=" + kEncodedMarker},
      {"the encoded marker in small hex",
       {"gizlendi"},
       "q=%e2%9f%aagizlendi%e2%9f%ab",
       "q=%e2%9f%aagizlendi%e2%9f%ab"},
      {"a value reaching beyond a marker", {"di⟫tail"}, M + "tail!", M + "!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mask(c.secrets, c.text), c.masked) << c.label;
  }
}

TEST(SecretMasker, MasksStringsAndNamesOfATreeButNotNumbers) {
  // The first list item is the Base64 of sk-live-1234: 12 bytes give 16 whole characters without
  // padding, so nothing but the marker is left of it.
  json::Value document = json::Object::from_members(
      {{"sk-live-1234", json::Value("a sk-live-1234 b")},
       {"pin", json::Value(json::Number{"1234"})},
       {"list", json::Array{json::Value("c2stbGl2ZS0xMjM0"), json::Value(true)}}});
  // 1234 is a secret too, so pin shows that a number keeps its value even when its digits match.
  history::mask_json(document, history::SecretMasker(Secrets{"sk-live-1234", "1234"}));
  EXPECT_EQ(json::write_compact(document),
            R"({"list":[")" + M + R"(",true],"pin":1234,")" + M + R"(":"a )" + M + R"( b"})");
}

struct BodyCase {
  const char* label;
  std::string body;
  bool reads;
  std::string prefix;
  std::string suffix;
};

TEST(JsonBody, ReadsBareGuardedAndJsonpBodies) {
  // White space around a bare document is dropped, but blanks that belong to a wrapper are kept:
  // the prefix runs up to and including the opening parenthesis, and the suffix starts at the
  // closing one.
  const std::vector<BodyCase> cases = {
      {"bare, white space around", " {\"a\":1} \n", true, "", ""},
      {"XSSI guard and a line break", ")]}'\n{\"a\":1}", true, ")]}'\n", ""},
      {"XSSI guard with a comma", ")]}',\n[1]", true, ")]}',\n", ""},
      {"byte order mark", "\xEF\xBB\xBF{\"a\":1}", true, "\xEF\xBB\xBF", ""},
      {"mark, then a guard", "\xEF\xBB\xBF)]}'{\"a\":1}", true, "\xEF\xBB\xBF)]}'", ""},
      {"for(;;);", "for(;;);{\"a\":1}", true, "for(;;);", ""},
      {"while(1); and a blank", "while(1); [1]", true, "while(1); ", ""},
      {"JSONP call", "cb({\"a\":1});", true, "cb(", ");"},
      {"JSONP with a dotted name and blanks", "a.b_c$ ( [1] ) ;\n", true, "a.b_c$ (", ") ;\n"},
      {"guard, then JSONP", "for(;;);cb([1])", true, "for(;;);cb(", ")"},
      {"text after the call", "cb([1]) x", false, "", ""},
      {"a name must not start with a digit", "1cb([1])", false, "", ""},
      {"guard before text", "for(;;);hello", false, "", ""},
      {"two documents", "cb([1],[2])", false, "", ""},
  };
  for (const auto& c : cases) {
    auto read = history::read_json_body(c.body);
    ASSERT_EQ(read.has_value(), c.reads) << c.label;
    if (!read) continue;
    EXPECT_EQ(read->prefix, c.prefix) << c.label;
    EXPECT_EQ(read->suffix, c.suffix) << c.label;
    // Writing puts the wrapper back around the pretty form, so the layout inside it is not the one
    // that was read.
    EXPECT_EQ(history::write_json_body(*read),
              c.prefix + json::write_pretty(read->document) + c.suffix)
        << c.label;
  }
}

TEST(JsonBody, TellsWhatLooksLikeJson) {
  // These are broken documents that still open like JSON, some after a no-break space, a byte
  // order mark or a guard. The answer matters to safe_text, which stores a broken body of this
  // kind as a bare marker instead of searching it as text.
  for (const char* body :
       {"{bad", " \xC2\xA0[1,", "\xEF\xBB\xBF{", ")]}'\n{", "for(;;); [", "\"open"}) {
    EXPECT_TRUE(history::looks_like_json(body)) << body;
  }
  // A call whose argument does not parse is script or text, whatever the argument opens with.
  for (const char* body : {"hello", "for(;;);hello", "print(x)", "cb(1", "",
                           "cb( {\"a\":", "define([\"x\"], function () { return 1; })",
                           "alert(\"hi\"); next()", "for(;;);cb([1,"}) {
    EXPECT_FALSE(history::looks_like_json(body)) << body;
  }
}

}  // namespace
