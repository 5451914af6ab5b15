// What an exchange puts on the wire and how it reads the response head, checked on the raw bytes
// a loopback server sees and sends.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/limits.h"
#include "exchange_fixture.h"

namespace {

using enginetest::get;
using loopback::Reply;
using loopback::Request;
using namespace std::chrono_literals;

// The header names of a raw request head, in the order they were sent.
std::vector<std::string> names_on_the_wire(const std::string& head) {
  // Each pass starts at the line break that ended the line before. For "GET / HTTP/1.1\r\nhost:
  // a\r\n\r\n" the first break is at 14, "host: a" gives "host", the break at 23 leads to the
  // empty line, which is skipped, and the one at 25 is the end of the text.
  std::vector<std::string> names;
  std::size_t line = head.find("\r\n");  // past the request line
  while (line != std::string::npos && line + 2 < head.size()) {
    std::size_t start = line + 2;
    std::size_t end = head.find("\r\n", start);
    // Without a further line break `end` is npos: the subtraction gives a huge length, substr
    // stops at the end of the text, and the loop ends after this line.
    std::string text = head.substr(start, end - start);
    // A line without a colon is kept whole, so a malformed header shows up in the comparison
    // instead of vanishing.
    if (!text.empty()) names.push_back(text.substr(0, text.find(':')));
    line = end;
  }
  return names;
}

bool is_lower_case(const std::string& name) {
  // Only the letters A to Z count against a name; digits, hyphens and an empty name pass.
  return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

class WireTest : public testing::Test {
 protected:
  enginetest::Exchange exchange_;
  enginetest::TempDir dir_;
};

TEST_F(WireTest, EveryHeaderNameGoesOutLowerCase) {
  auto server = loopback::Server::start([](const Request& r) {
    if (r.target == "/set") return Reply::make(200, "OK", {{"Set-Cookie", "sid=abc; Path=/"}});
    return Reply::make(200, "OK");
  });
  auto jar = std::make_shared<engine::CookieJar>();
  // This fills the jar with the cookie that each later request in the test is expected to carry.
  ASSERT_TRUE(exchange_.send(get(server->url("/set")), jar).ok());
  const auto file = dir_.path() / "upload.bin";
  std::ofstream(file, std::ios::binary) << "file bytes";

  struct Case {
    const char* name;
    std::function<void(engine::RequestInput&)> shape;
    std::vector<std::string> added;  // what the client adds besides accept, its coding and cookie
  };
  // An empty text set as the body still counts as a body and brings a content-length, while
  // leaving the body untouched brings none. Multipart also needs a content-type, because the
  // server learns the boundary from it.
  const std::vector<Case> cases{
      {"no body", [](engine::RequestInput&) {}, {"host"}},
      {"text body",
       [](engine::RequestInput& in) {
         in.method = "POST";
         in.body = "text";
       },
       {"host", "content-length"}},
      {"empty text body",
       [](engine::RequestInput& in) {
         in.method = "POST";
         in.body = "";
       },
       {"host", "content-length"}},
      {"HEAD with a body, which stays home",
       [](engine::RequestInput& in) {
         in.method = "HEAD";
         in.body = "text";
       },
       {"host"}},
      {"file body",
       [&](engine::RequestInput& in) {
         in.method = "PUT";
         in.file_path = file.string();
       },
       {"host", "content-length"}},
      {"multipart",
       [&](engine::RequestInput& in) {
         in.method = "POST";
         in.multipart = {{"doc", "", "file", file.string(), std::nullopt, true},
                         {"note", "hi", "text", std::nullopt, std::nullopt, true}};
       },
       {"host", "content-length", "content-type"}},
  };
  for (const auto& c : cases) {
    // The server sets no cookie for this target, so the jar holds the same single cookie in every
    // case.
    auto input = get(server->url("/read"));
    input.headers = {{"X-Mixed-Case", "1"}};
    // The case shapes the request after the common header is in place, so a shape that assigned
    // `headers` would lose it.
    c.shape(input);
    auto result = exchange_.send(input, jar);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    const Request seen = server->requests().back();
    const auto names = names_on_the_wire(seen.head);
    for (const auto& name : names) EXPECT_TRUE(is_lower_case(name)) << c.name << ":\n" << seen.head;
    auto expected = c.added;
    expected.insert(expected.end(), {"x-mixed-case", "accept", "accept-encoding", "cookie"});
    // Both lists are sorted because the order of headers is not the point here. Duplicates survive
    // the sorting, so a header sent twice fails the comparison.
    auto sent = names;
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected) << c.name;
    // The port belongs in the value because the server does not listen on the default one;
    // comparing the whole list also proves that there is just one host header.
    EXPECT_EQ(seen.header_values("host"),
              std::vector<std::string>{"127.0.0.1:" + std::to_string(server->port())})
        << c.name;
    // Only the name and value go back to the server; the Path attribute stays in the jar.
    EXPECT_EQ(seen.header_values("cookie"), std::vector<std::string>{"sid=abc"}) << c.name;
  }
}

TEST_F(WireTest, OwnHostAndLengthHeadersReplaceTheClientsOnes) {
  auto server = loopback::Server::start([](const Request&) { return Reply::make(200, "OK"); });
  auto input = get(server->url());
  input.method = "POST";
  input.body = "four";
  // The length given here equals the real length of "four", so the test is about sending the
  // header once, not about settling a conflict.
  input.headers = {{"Host", "example.test"}, {"Content-Length", "4"}};
  ASSERT_TRUE(exchange_.send(input).ok());
  const Request seen = server->requests().back();
  // The first line break in the head ends the request line. Finding the host line at that same
  // position proves that it is the first header; if it were absent, npos would not equal the
  // position.
  EXPECT_EQ(seen.head.find("\r\nhost: example.test\r\n"), seen.head.find("\r\n")) << seen.head;
  // A list of one element: the caller's header and the client's own must not both go out.
  EXPECT_EQ(seen.header_values("content-length"), std::vector<std::string>{"4"});
  EXPECT_EQ(seen.body, "four");
}

// Cookies of the jar that fit the URL go out in one header, longest path first; expired,
// foreign, secure-only and path-foreign ones stay home.
TEST_F(WireTest, SendsTheJarsMatchingCookies) {
  auto server = loopback::Server::start([](const Request& r) {
    if (r.target == "/set") {
      return Reply::make(200, "OK",
                         {{"set-cookie", "top=1; Path=/"},
                          {"set-cookie", "deep=2; Path=/api/v1"},
                          {"set-cookie", "other=3; Path=/elsewhere"},
                          {"set-cookie", "gone=4; Path=/; Max-Age=0"},
                          {"set-cookie", "old=5; Path=/; Expires=Wed, 21 Oct 2015 07:28:00 GMT"}});
    }
    return Reply::make(200, "OK");
  });
  auto jar = std::make_shared<engine::CookieJar>();
  ASSERT_TRUE(exchange_.send(get(server->url("/set")), jar).ok());
  // Both "/" and "/api/v1" cover this path, and the query takes no part in the matching. "deep"
  // comes first because its path is longer, although it was set after "top".
  ASSERT_TRUE(exchange_.send(get(server->url("/api/v1/items?x=1")), jar).ok());
  EXPECT_EQ(server->requests().back().header_values("cookie"),
            std::vector<std::string>{"deep=2; top=1"});
  // "/api/v10" begins with the characters of "/api/v1", but the next one is "0" and not a slash,
  // so it is a different path and "deep" must stay home.
  ASSERT_TRUE(exchange_.send(get(server->url("/api/v10")), jar).ok());
  EXPECT_EQ(server->requests().back().header_values("cookie"), std::vector<std::string>{"top=1"});
  // The jar belongs to its scope: another host name of the same server has none of it.
  ASSERT_TRUE(exchange_.send(get(server->localhost_url("/")), jar).ok());
  EXPECT_TRUE(server->requests().back().header_values("cookie").empty());
}

// A cookie that the server removes goes from the jar, even when the same response sets others.
TEST_F(WireTest, AServerCanRemoveCookiesFromTheJar) {
  auto server = loopback::Server::start([](const Request& r) {
    if (r.target == "/login") {
      // The second cookie has no Path, so it takes the default path of the request: for "/login"
      // that is "/".
      return Reply::make(200, "OK", {{"set-cookie", "sid=1; Path=/"}, {"set-cookie", "csrf=2"}});
    }
    if (r.target == "/logout") {
      // A removal only hits a cookie of the same name, domain and path. The last line has no Path
      // either, and "/logout" also gives "/", so it meets the cookie set at "/login". A new cookie
      // sits between the two removals, so neither may depend on being first or last.
      return Reply::make(200, "OK",
                         {{"set-cookie", "sid=; Path=/; Max-Age=0"},
                          {"set-cookie", "bye=1; Path=/"},
                          {"set-cookie", "csrf=; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}});
    }
    return Reply::make(200, "OK");
  });
  // The second pass sends a Cookie header of the caller's own with the logout; removals in the
  // response must reach the jar all the same. Each pass starts with a fresh jar.
  for (bool own_cookie_header : {false, true}) {
    auto jar = std::make_shared<engine::CookieJar>();
    ASSERT_TRUE(exchange_.send(get(server->url("/login")), jar).ok());
    auto logout = get(server->url("/logout"));
    if (own_cookie_header) logout.headers = {{"Cookie", "mine=1"}};
    ASSERT_TRUE(exchange_.send(logout, jar).ok());
    // This request has no Cookie header of its own, so what the server sees comes from the jar
    // alone.
    ASSERT_TRUE(exchange_.send(get(server->url("/read")), jar).ok());
    EXPECT_EQ(server->requests().back().header_values("cookie"), std::vector<std::string>{"bye=1"})
        << "own cookie header: " << own_cookie_header;
  }
}

TEST_F(WireTest, TrailerFieldsAreNotResponseHeaders) {
  auto server = loopback::Server::start([](const Request&) {
    // The chunk of length 0 ends the body, and the two fields after it are trailers. One of them
    // is announced in the "trailer" header and one is not; both must stay out of the header list.
    return Reply::raw(
        "HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\ntransfer-encoding: chunked\r\n"
        "trailer: x-checksum\r\n\r\n5\r\nhello\r\n0\r\nx-checksum: 42\r\nx-late: 1\r\n\r\n");
  });
  auto result = exchange_.send(get(server->url()));
  ASSERT_TRUE(result.ok()) << result.error();
  // The chunk sizes and the trailer lines are framing, so the body is just the five bytes of the
  // one chunk.
  EXPECT_EQ(result->body, "hello");
  engine::HeaderList expected{
      {"content-type", "text/plain"}, {"transfer-encoding", "chunked"}, {"trailer", "x-checksum"}};
  EXPECT_EQ(result->headers, expected);
}

// The status is the client's reading of the final head's status line; a header line that merely
// begins with "HTTP/" starts nothing.
TEST_F(WireTest, TheStatusComesFromTheFinalStatusLineOnly) {
  // `head` is sent to the client byte for byte, so each text must be a complete response; the
  // final heads carry a content-length of 0 so that the exchange ends without waiting for a body.
  struct Case {
    const char* name;
    const char* head;
    std::uint16_t status;
    engine::HeaderList headers;
  };
  const std::vector<Case> cases{
      // The client takes a status line whose protocol name is not in capitals as HTTP/1.0 with
      // status 200.
      {"lower-case protocol name",
       "http/1.1 200 OK\r\nx-a: 1\r\ncontent-length: 0\r\n\r\n",
       200,
       {{"x-a", "1"}, {"content-length", "0"}}},
      {"a header line that looks like a status line",
       "HTTP/1.1 200 OK\r\nx-a: 1\r\nHTTP/1.1 603: forged\r\nx-b: 2\r\ncontent-length: 0\r\n\r\n",
       200,
       {{"x-a", "1"}, {"http/1.1 603", "forged"}, {"x-b", "2"}, {"content-length", "0"}}},
      {"an interim head before the final one",
       "HTTP/1.1 100 Continue\r\nx-interim: 1\r\n\r\nHTTP/1.1 202 Accepted\r\nx-final: 1\r\n"
       "content-length: 0\r\n\r\n",
       202,
       {{"x-final", "1"}, {"content-length", "0"}}},
  };
  for (const auto& c : cases) {
    // The handler holds a reference to the case, which stays valid because the server is destroyed
    // at the end of the same pass.
    auto server = loopback::Server::start([&](const Request&) { return Reply::raw(c.head); });
    auto result = exchange_.send(get(server->url()));
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    EXPECT_EQ(result->status, c.status) << c.name;
    // The whole list is compared in order: names arrive in lower case, so the line that imitates a
    // status line becomes the header "http/1.1 603", and headers of an interim head do not appear.
    EXPECT_EQ(result->headers, c.headers) << c.name;
  }
}

// Long header lists cost linear time on both sides, so the time-out still bounds the exchange.
TEST_F(WireTest, LongHeaderListsStayWithinTheTimeOut) {
  auto stalled = loopback::Server::start([](const Request&) { return Reply::stall(); });
  auto input = get(stalled->url(), 1);
  // Half of the headers share one name and the other half are all different, so both repeated and
  // new names are covered. Searching the whole list for each of 200,000 headers would take some 20
  // billion comparisons.
  for (int i = 0; i < 200'000; ++i) {
    input.headers.emplace_back(i % 2 == 0 ? "X-Same" : "x-" + std::to_string(i), "v");
  }
  auto started = std::chrono::steady_clock::now();
  auto sent = exchange_.send(input);
  // Which error it is does not matter here, only that the call fails and does so in time.
  EXPECT_FALSE(sent.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);

  std::string head = "HTTP/1.1 200 OK\r\n";
  // This gives 18,000 lines named "a", each followed by a line with a name of its own, from "b1"
  // to "b35999".
  for (int i = 0; i < 36'000; ++i) head += (i % 2 == 0 ? "a" : "b" + std::to_string(i)) + ":1\r\n";
  head += "content-length: 0\r\n\r\n";
  auto verbose = loopback::Server::start([&](const Request&) { return Reply::raw(head); });
  // Started again, so that building the long head and the first exchange do not count towards the
  // second bound.
  started = std::chrono::steady_clock::now();
  auto received = exchange_.send(get(verbose->url(), 1));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  ASSERT_TRUE(received.ok()) << received.error();
  // The 36,000 generated lines and the content-length.
  ASSERT_EQ(received->headers.size(), 36'001u);
  // Repeated names are gathered where the name first occurred. The 18,000 values of "a" therefore
  // fill positions 0 to 17,999, and "b1", second on the wire, follows at 18,000.
  EXPECT_EQ(received->headers[17'999], (std::pair<std::string, std::string>{"a", "1"}));
  EXPECT_EQ(received->headers[18'000].first, "b1");
}

}  // namespace
