/*
 * Checks how a request path becomes an embedded file, and then a response with a type, headers and
 * a body. Unknown paths fall back to the document instead of failing. Served bytes are compared
 * with the files in the build folder on disk, so the embedded copies and that folder must come
 * from the same build.
 */
#include "shell/scheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string dist_file(const std::string& path) {
  // Binary mode keeps the bytes unchanged for an exact comparison. A file that cannot be opened
  // reads as an empty string, not as an error.
  std::ifstream in(std::filesystem::path(TOLVANE_UI_DIST) / path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first script module of the build, whatever its hashed name.
std::string some_asset(std::string_view extension) {
  for (const auto& file : assets::embedded_files()) {
    if (file.path.starts_with("assets/") && file.path.ends_with(extension)) {
      return std::string(file.path);
    }
  }
  // Callers assert that the name is not empty, because "/" plus an empty name would ask for the
  // document instead of an asset.
  return {};
}

TEST(SchemePaths, ResolveWithTheFallbacks) {
  const std::string script = some_asset(".js");
  ASSERT_FALSE(script.empty());
  struct Case {
    std::string request;
    std::string served;
  };
  const Case cases[] = {
      {"", "index.html"},
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/" + script, script},
      {"/" + script + "/", script},  // one trailing slash is dropped
      {"/brand/tolvane-app-icon.svg", "brand/tolvane-app-icon.svg"},
      {"/brand/tolvane%2Dapp-icon.svg", "brand/tolvane-app-icon.svg"},  // escapes decoded
      {"/index", "index.html"},                                         // with ".html"
      {"/settings/flows", "index.html"},                                // unknown: the document
      {"/assets", "index.html"},
      {"/Index.html", "index.html"},  // case matters; falls back to the document
      {"/../index.html", "index.html"},
      {"//brand/tolvane-app-icon.svg", "index.html"},  // only one leading slash is dropped
  };
  for (const Case& c : cases) {
    const assets::EmbeddedFile* file = shell::resolve_embedded(c.request);
    ASSERT_NE(file, nullptr) << c.request;
    EXPECT_EQ(file->path, c.served) << c.request;
  }
}

TEST(SchemePaths, PercentDecoding) {
  EXPECT_EQ(shell::percent_decode("a%20b"), "a b");
  // Each escape gives one byte, and the three together are one UTF-8 character; lowercase hex
  // digits count.
  EXPECT_EQ(shell::percent_decode("%e2%80%94"), "\xe2\x80\x94");
  EXPECT_EQ(shell::percent_decode("100%"), "100%");
  // Neither "zz" nor the lone "4" is a pair of hex digits, so both percent signs stay as text.
  EXPECT_EQ(shell::percent_decode("%zz%4"), "%zz%4");
  // "%41" is byte 0x41, "A"; the last percent sign has nothing after it and is kept.
  EXPECT_EQ(shell::percent_decode("%41%"), "A%");
}

TEST(SchemeResponses, HtmlCarriesThePolicyAndExactBytes) {
  const std::string csp = "default-src 'self'; connect-src 'none'";
  auto response = shell::serve("/", csp);
  ASSERT_TRUE(response.ok()) << response.error();
  EXPECT_EQ(response->content_type, "text/html; charset=utf-8");
  ASSERT_EQ(response->headers.size(), 1u);
  EXPECT_EQ(response->headers[0].first, "Content-Security-Policy");
  EXPECT_EQ(response->headers[0].second, csp);
  EXPECT_EQ(response->body, dist_file("index.html"));
}

TEST(SchemeResponses, OtherFilesHaveTheirTypeAndNoPolicy) {
  struct Case {
    std::string path;
    std::string type;
  };
  const Case cases[] = {
      {some_asset(".js"), "text/javascript; charset=utf-8"},
      {some_asset(".css"), "text/css; charset=utf-8"},
      {"brand/tolvane-app-icon.svg", "image/svg+xml"},
      {"brand/tolvane-favicon-32.png", "image/png"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.path.empty());
    auto response = shell::serve("/" + c.path, "policy");
    ASSERT_TRUE(response.ok()) << c.path;
    EXPECT_EQ(response->content_type, c.type) << c.path;
    // The policy is passed in for these files too, but must not reach the headers of anything
    // other than HTML.
    EXPECT_TRUE(response->headers.empty()) << c.path;
    EXPECT_EQ(response->body, dist_file(c.path)) << c.path;
  }
}

TEST(SchemeResponses, ContentTypeFallsBackToTheBytes) {
  // These names have no extension, so the leading bytes decide: here the PNG signature, below the
  // doctype.
  EXPECT_EQ(shell::content_type("icon", "\x89PNG\r\n\x1a\nrest"), "image/png");
  EXPECT_EQ(shell::content_type("page", "<!doctype html><html>"), "text/html; charset=utf-8");
  // Bytes that match no known beginning get the general binary type.
  EXPECT_EQ(shell::content_type("blob", "\x01\x02"), "application/octet-stream");
}

}  // namespace
