/*
 * Checks the rules that hide secrets, from the smallest to those that handle whole texts: whether
 * a name is secret, the replacing of values in text, the redaction of JSON trees, header pairs and
 * upload parts, and then complete bodies and URLs. The lower rules take a plain list of values,
 * while safe_text and safe_url take a Redaction built from one. The tables hold independent cases,
 * and a failing one is named by its label.
 */
#include "history/redaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/safe_text.h"
#include "history/safe_url.h"
#include "json/reader.h"

namespace {

using history::kMarker;
using Secrets = std::vector<std::string>;

const std::string M(kMarker);
const std::string kEncodedMarker = "%E2%9F%AAgizlendi%E2%9F%AB";

// Letter case and the separators - and _ make no difference: X-API-Key and api_key both match. The
// word has to stand at the end, so tokenType is not secret, and neither is tokens.
TEST(Sensitive, MatchesNamesEndingWithASecretWord) {
  for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie",
                           "X-API-Key", "api_key", "access_token", "refresh-token", "client_secret",
                           "X-Auth-Token", "PASSWD", "user_password"}) {
    EXPECT_TRUE(history::sensitive(name)) << name;
  }
  for (const char* name : {"tokenType", "secretKey", "password_hint", "auth", "session",
                           "credentials", "", "-_-", "tokens"}) {
    EXPECT_FALSE(history::sensitive(name)) << name;
  }
}

struct ReplaceCase {
  const char* label;
  std::string text;
  Secrets secrets;
  std::string stored;
};

// Matches are not merged: once ab is hidden in abc, bc no longer matches and c stays, where
// SecretMasker covers overlapping values with one marker. Replaced text is not searched again:
// wxyzwq becomes the marker and q, and the secret ⟫q does not match across that edge.
TEST(ReplaceSecrets, ReplacesLongestFirstWithoutTouchingMarkers) {
  const std::vector<ReplaceCase> cases = {
      {"no secrets", "a b c", {}, "a b c"},
      {"empty secret ignored", "abc", {""}, "abc"},
      {"every occurrence", "s-x-s", {"s"}, M + "-x-" + M},
      {"no overlaps, left to right", "aaa", {"aa"}, M + "a"},
      {"prefix secret: one marker", "<abcdef>", {"abc", "abcdef"}, "<" + M + ">"},
      {"equal lengths keep list order", "abc", {"ab", "bc"}, M + "c"},
      {"multibyte secret", "şifre=çok-gizli", {"çok-gizli"}, "şifre=" + M},
      // A value that occurs in the marker itself must not rewrite markers.
      {"marker left whole", "tok i", {"tok", "i"}, M + " " + M},
      {"marker in input left whole", M + " gizlendi", {"gizlendi"}, M + " " + M},
      {"no match across a marker edge", "wxyzwq", {"wxyzw", "⟫q"}, M + "q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(history::replace_secrets(c.text, c.secrets), c.stored) << c.label;
  }
}

TEST(ReplaceSecrets, OneLetterSecretsDoNotMultiplyTheText) {
  const std::string text(10000, 'a');
  // Every letter of the marker's own word is a secret here, so a pass that searched inserted
  // markers would make the text grow again and again.
  const Secrets letters = {"a", "g", "i", "z", "l", "e", "n", "d"};
  std::string stored = history::replace_secrets(text, letters);
  // Each of the 10,000 letters becomes one 14-byte marker, 140,000 bytes in all.
  EXPECT_EQ(stored.size(), text.size() * kMarker.size());
}

TEST(RedactJson, HidesSecretNamesAndValuesButKeepsNumbersAndNames) {
  auto document =
      json::parse(R"({"user":"ann","password":{"a":1},"items":["x ann y",7,true,null],"pin":1234,)"
                  R"("ann":{"Authorization":null}})");
  ASSERT_TRUE(document.ok());
  // The name decides for password and Authorization, so a whole object and even a null are
  // replaced. The member named ann keeps its name, whereas mask_json masks names too, and 1234
  // stays because it is a number.
  history::redact_json(*document, Secrets{"ann", "1234"});
  auto expected = json::parse(R"({"user":"⟪gizlendi⟫","password":"⟪gizlendi⟫",)"
                              R"("items":["x ⟪gizlendi⟫ y",7,true,null],"pin":1234,)"
                              R"("ann":{"Authorization":"⟪gizlendi⟫"}})");
  EXPECT_EQ(*document, *expected);
}

TEST(PairAndPartRules, HideValuesUnderSecretNamesAndSecretValuesElsewhere) {
  const Secrets secrets = {"s3cr3t"};
  // The name comes back unchanged; a secret name hides the entire value, even when no listed
  // secret is in it.
  EXPECT_EQ(history::safe_pair("Authorization", "Bearer anything", secrets),
            std::make_pair(std::string("Authorization"), M));
  EXPECT_EQ(history::safe_pair("X-Trace", "id-s3cr3t-end", secrets),
            std::make_pair(std::string("X-Trace"), "id-" + M + "-end"));

  engine::UploadField secret_part{"client_secret", "abc", "text", std::nullopt, std::nullopt, true};
  engine::UploadField file_part{"doc", "s3cr3t!", "file", "/tmp/s3cr3t.txt", "s3cr3t.txt", false};
  auto stored_secret = history::safe_part(secret_part, secrets);
  auto stored_file = history::safe_part(file_part, secrets);
  EXPECT_EQ(stored_secret.value, M);
  EXPECT_EQ(stored_file.value, M + "!");
  EXPECT_EQ(stored_file.key, "doc");
  EXPECT_EQ(stored_file.type, "file");
  EXPECT_EQ(stored_file.path, "/tmp/s3cr3t.txt");  // paths and file names are kept in clear
  EXPECT_EQ(stored_file.filename, "s3cr3t.txt");
  EXPECT_FALSE(stored_file.enabled);
}

struct TextCase {
  const char* label;
  std::string body;
  Secrets secrets;
  std::string stored;
  bool cut;
};

TEST(SafeText, StoresJsonPrettyGarbageAsMarkerAndCutsAtTheLimit) {
  const std::string limit_text(history::kBodyLimit, 'x');
  // Two bytes in UTF-8: after one letter less than the limit, the cut would fall between them, so
  // the whole character goes and the stored text ends one byte short of the limit.
  const std::string two_byte = "é";
  // A body that opens like JSON but cannot be parsed is stored as the marker alone, while script
  // and plain text just have their secret values replaced. A parsed document is still checked in
  // its written form: a value that runs from the string x across the line break to the name b
  // exists only in the pretty text, and finding it there turns the whole body into the marker.
  const std::vector<TextCase> cases = {
      {"JSON redacted and pretty",
       R"({"user":"ann","password":{"a":1},"pin":1234})",
       {"ann", "1234"},
       "{\n  \"password\": \"" + M + "\",\n  \"pin\": 1234,\n  \"user\": \"" + M + "\"\n}",
       false},
      {"JSON string scalar", R"("key ann")", {"ann"}, "\"key " + M + "\"", false},
      {"garbage array", " \n\t [1, 2", {}, M, false},
      {"garbage object after no-break space", "\xC2\xA0{\"a\":", {}, M, false},
      {"garbage string", "\"unterminated", {"x"}, M, false},
      {"plain text keeps leading blanks",
       "  token=ann; ok",
       {"ann"},
       "  token=" + M + "; ok",
       false},
      {"empty body", "", {"ann"}, "", false},
      {"exactly the limit", limit_text, {}, limit_text, false},
      {"one byte over", limit_text + "y", {}, limit_text, true},
      {"cut before a split character",
       std::string(history::kBodyLimit - 1, 'x') + two_byte,
       {},
       std::string(history::kBodyLimit - 1, 'x'),
       true},
      {"200,000 bytes", std::string(200000, 'z'), {}, std::string(history::kBodyLimit, 'z'), true},
      {"JSON behind a guard keeps it",
       ")]}'\n{\"token\":\"fresh\",\"user\":\"ann\"}",
       {"ann"},
       ")]}'\n{\n  \"token\": \"" + M + "\",\n  \"user\": \"" + M + "\"\n}",
       false},
      {"JSONP call keeps it", "cb([\"ann\"]);", {"ann"}, "cb([\n  \"" + M + "\"\n]);", false},
      {"JSONP whose argument is not JSON is text",
       "cb({\"user\":\"ann\",});",
       {"ann"},
       "cb({\"user\":\"" + M + "\",});",
       false},
      {"script calls are text",
       "define([\"x\"], function () { return \"ann\"; })",
       {"ann"},
       "define([\"x\"], function () { return \"" + M + "\"; })",
       false},
      {"a call with a string, then more script",
       "alert(\"hi\"); next()",
       {"ann"},
       "alert(\"hi\"); next()",
       false},
      {"garbage behind a byte order mark", "\xEF\xBB\xBF{\"a\":", {}, M, false},
      {"a raw value that holds escapes, read back decoded",
       R"({"note":"x-Jb\"q\n7z"})",
       {R"(Jb\"q\n7z)"},
       "{\n  \"note\": \"x-" + M + "\"\n}",
       false},
      {"member names masked",
       R"({"sk-live-99":1})",
       {"sk-live-99"},
       "{\n  \"" + M + "\": 1\n}",
       false},
      {"a value spanning the written structure", R"({"a":"x","b":"y"})", {"x\",\n  \"b"}, M, false},
      {"encoded forms in plain text", "a=f%2Frm+sec%2607", {"f/rm sec&07"}, "a=" + M, false},
  };
  for (const auto& c : cases) {
    auto stored = history::safe_text(c.body, history::Redaction(c.secrets));
    EXPECT_EQ(stored.text, c.stored) << c.label;
    EXPECT_EQ(stored.cut, c.cut) << c.label;
  }
}

TEST(SafeText, CapAppliesToThePrettyForm) {
  // Compact, the document is below the limit; pretty-printed it is above it.
  std::string compact = "[";
  while (compact.size() < history::kBodyLimit - 2000) compact += "1,";
  // A final element is needed because a trailing comma would not parse, and the marker alone would
  // then be stored.
  compact += "1]";
  auto stored = history::safe_text(compact, history::Redaction({}));
  EXPECT_TRUE(stored.cut);
  // In the pretty form each element takes five bytes instead of two, with its indent and line
  // break, which carries the text past the limit. It is plain ASCII, so the cut falls at exactly
  // that size.
  EXPECT_EQ(stored.text.size(), history::kBodyLimit);
}

struct UrlCase {
  const char* label;
  std::string url;
  Secrets secrets;
  std::string stored;
};

// A question mark ends the path, so of the value ab?cd only ab can stand there, and that segment
// is hidden by itself.
TEST(SafeUrl, RewritesQueryUserAndEncodedSecrets) {
  // The query is read into pairs and written again, so %20 turns into +, flag into flag=, and a
  // marker in it is percent-encoded; in host, path and fragment the marker stays plain. Qa&mp 9k
  // must be hidden before the pairs are split, or its halves would land in two pairs and match
  // nothing. A text that is no absolute URL has no pairs read, so its api_key keeps abc.
  const std::vector<UrlCase> cases = {
      {"api_key and a %20 blank",
       "https://api.example.com/v1?api_key=abc123&q=hello%20world",
       {},
       "https://api.example.com/v1?api_key=" + kEncodedMarker + "&q=hello+world"},
      {"secret value in a query value",
       "https://h.example/p?q=a%26s3cr3t",
       {"s3cr3t"},
       "https://h.example/p?q=a%26" + kEncodedMarker},
      {"lone question mark", "https://h.example/p?", {}, "https://h.example/p"},
      {"pair without equals sign", "https://h.example/p?flag", {}, "https://h.example/p?flag="},
      {"user information removed", "https://user:pw@h.example/p", {}, "https://h.example/p"},
      {"standard serialisation, fragment kept",
       "HTTPS://H.Example:443/p#frag",
       {},
       "https://h.example/p#frag"},
      {"not absolute: only secret values",
       "/v1?api_key=abc&x=s3cr3t",
       {"s3cr3t"},
       "/v1?api_key=abc&x=" + M},
      {"path-encoded secret",
       "https://h.example/files/a%20b%22c/x",
       {"a b\"c"},
       "https://h.example/files/" + M + "/x"},
      {"only the part before '?' in the path",
       "https://h.example/ab/z?q=ab%3Fcd",
       {"ab?cd"},
       "https://h.example/" + M + "/z?q=" + kEncodedMarker},
      {"prefix secrets in the path",
       "https://h.example/abcdef/x",
       {"abc", "abcdef"},
       "https://h.example/" + M + "/x"},
      {"empty secret passes", "https://h.example/a", {""}, "https://h.example/a"},
      {"value holding & in a query, masked before the pairs are read",
       "https://h.example/q?k=Qa&mp%209k&page=2",
       {"Qa&mp 9k"},
       "https://h.example/q?k=" + kEncodedMarker + "&page=2"},
      {"lower-cased host",
       "https://HostSecret7.example/",
       {"HostSecret7"},
       "https://" + M + ".example/"},
      {"fragment encoding",
       "https://h.example/#Fr{ag}?x%208",
       {"Fr{ag}?x 8"},
       "https://h.example/#" + M},
      {"query name",
       "https://h.example/?Nm%2Fsec%204x=1",
       {"Nm/sec 4x"},
       "https://h.example/?" + kEncodedMarker + "=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(history::safe_url(c.url, history::Redaction(c.secrets)), c.stored) << c.label;
  }
}

}  // namespace
