// The checks on a downloaded document, its file name, the reply it is written as, and which
// redirects a download follows.
#include "importer/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importer/messages.h"
#include "importer/redirect_policy.h"
#include "json/reader.h"

namespace {

using importer::Redirect;

// A failed parse is recorded but does not stop the test: the caller gets a default Url to go on
// with, so the error result is never dereferenced. EXPECT is needed because ASSERT works only in
// functions that return void.
url::Url parsed(const std::string& text) {
  auto address = url::parse(text);
  EXPECT_TRUE(address.ok()) << text;
  return address.ok() ? *address : url::Url{};
}

TEST(DocumentText, KeepsUsableTextAsItIsAndRefusesTheRest) {
  struct Case {
    std::string bytes;
    const char* refusal;  // null: accepted unchanged
  };
  // A web page is told by its first tag after leading white space, in either case, and the match
  // needs the whole word: "<!doctype htmx>" is accepted although it differs from the html doctype
  // by one letter. Unicode spaces count as white space too, both for a blank document and before a
  // tag.
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF{\"a\":1}", nullptr},  // the byte-order mark stays
      {"  {\"a\":1}\n\n", nullptr},        // not trimmed
      {"# a comment first\nopenapi: 3.0.0\n", nullptr},
      {"<?xml version=\"1.0\"?><a/>", nullptr},
      {"<!doctype htmx>", nullptr},
      {"\xC3\x28", importer::kNotUtf8},
      {std::string("{\"a\":\"\xFF\"}"), importer::kNotUtf8},
      {"", importer::kBlank},
      {" \r\n\t ", importer::kBlank},
      {"\xC2\xA0\xE3\x80\x80\n", importer::kBlank},  // no-break and ideographic spaces
      {"  \n <!DOCTYPE HTML><html></html>", importer::kWebPage},
      {"\t<HtMl lang=\"en\">", importer::kWebPage},
      {"\xE2\x80\x83<html>", importer::kWebPage},  // an em space before it
  };
  for (const auto& c : cases) {
    auto text = importer::document_text(c.bytes);
    if (c.refusal == nullptr) {
      // ASSERT rather than EXPECT, because the next line dereferences the result.
      ASSERT_TRUE(text.ok()) << c.bytes << ": " << text.error();
      EXPECT_EQ(*text, c.bytes);
    } else {
      ASSERT_FALSE(text.ok()) << c.bytes;
      EXPECT_EQ(text.error(), c.refusal) << c.bytes;
    }
  }
}

TEST(ImportFileName, IsTheLastPathSegmentAsWritten) {
  // The name is taken from the parsed path, so the query and fragment are gone and a raw space has
  // become "%20", while an existing "%20" is not decoded. Both spellings of "my api.yaml" give the
  // same name. A path without a last segment falls back to "remote.json".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://example.com/api/collection.json", "collection.json"},
      {"https://example.com/files/v2.json?raw=1#top", "v2.json"},
      {"https://example.com/my%20api.yaml", "my%20api.yaml"},
      {"https://example.com/my api.yaml", "my%20api.yaml"},
      {"https://example.com/dir/", "remote.json"},
      {"https://example.com", "remote.json"},
  };
  for (const auto& [address, name] : cases) {
    EXPECT_EQ(importer::import_file_name(parsed(address)), name) << address;
  }
}

TEST(ImportDocumentReply, WritesTextBeforeFilenameAsValidJson) {
  importer::ImportDocument document{"a\"b\\c\n\x01 \xC3\xBC", "x.json"};
  std::string written = importer::write_compact(document);
  // The comparison pins the member order, which is not the sorted order that JSON trees are
  // written in: "filename" would come first there.
  EXPECT_EQ(written, "{\"text\":\"a\\\"b\\\\c\\n\\u0001 \xC3\xBC\",\"filename\":\"x.json\"}");
  auto read = json::parse(written);
  ASSERT_TRUE(read.ok()) << read.error();
}

TEST(RedirectPolicy, FollowsFourPlainRedirectsAnywhereButNeverDowngrades) {
  const std::string http = "http://a.example/1";
  const std::string https = "https://a.example/1";
  struct Case {
    std::vector<std::string> chain;
    std::string next;
    Redirect verdict;
  };
  // The chain holds every address visited so far, the first one included, so four entries mean
  // three redirects already followed and the next being the fourth. Repeating an address is no
  // reason to refuse. A chain that began on http may still not return to it once it has reached
  // https.
  const std::vector<Case> cases = {
      {{http}, "https://b.example/x", Redirect::Follow},
      {{http}, "http://b.example:8080/x", Redirect::Follow},
      {{https}, "https://c.example/x", Redirect::Follow},
      {{http, http, http, http}, http, Redirect::Follow},        // the 4th redirect
      {{http, http, http, http, http}, http, Redirect::Refuse},  // the 5th
      {{https}, "http://a.example/1", Redirect::Refuse},
      {{http, https}, "http://a.example/1", Redirect::Refuse},
      {{http}, "ftp://a.example/x", Redirect::Refuse},
      {{http}, "file:///etc/hosts", Redirect::Refuse},
      {{http}, "http://user:pw@a.example/x", Redirect::Refuse},
      {{http}, "http://user@a.example/x", Redirect::Refuse},
      {{http}, "http://:pw@a.example/x", Redirect::Refuse},
  };
  for (const auto& c : cases) {
    std::vector<url::Url> chain;
    for (const auto& address : c.chain) chain.push_back(parsed(address));
    EXPECT_EQ(importer::redirect_policy(chain, parsed(c.next)), c.verdict)
        << c.chain.size() << " visited, last " << c.chain.back() << ", next " << c.next;
  }
}

}  // namespace
