/*
 * Sends whole HTTP exchanges through the engine to loopback servers and checks both ends: the
 * result or error text the caller gets, and the request the server recorded. A test gives its
 * server a handler that picks the reply, builds a request input, and passes it to the fixture's
 * exchange, which runs it on worker threads and blocks until the outcome is there. Only the
 * cancellation test starts an exchange without waiting, so that it can act while the request is in
 * flight.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "engine/limits.h"
#include "engine/messages.h"
#include "exchange_fixture.h"
#include "support/test_ca.h"

namespace {

using engine::Failure;
using engine::message;
using enginetest::get;
using loopback::Reply;
using loopback::Request;
using namespace std::chrono_literals;

// Gives the same reply to any request. The server lives as long as the returned pointer, and
// dropping it closes the port.
std::unique_ptr<loopback::Server> ok_server() {
  return loopback::Server::start([](const Request&) {
    return Reply::make(200, "OK", {{"content-type", "text/plain"}}, "ok");
  });
}

// The stream is closed on return, so the full size is on disk before the engine opens the file.
void write_file(const std::filesystem::path& path, std::size_t size, char fill = 'x') {
  std::ofstream out(path, std::ios::binary);
  out << std::string(size, fill);
}

// GoogleTest builds a new fixture for each test, so worker pools and scratch files do not carry
// over.
class ExecuteTest : public testing::Test {
 protected:
  enginetest::Exchange exchange_;
  enginetest::TempDir dir_;
};

TEST_F(ExecuteTest, RefusesBadInputBeforeSendingInStepOrder) {
  auto server = ok_server();
  const std::string url = server->url("/");
  // Starts from a request that would succeed and changes it in one place, so the error can be
  // traced to that change.
  auto with = [&](auto change) {
    engine::RequestInput input = get(url);
    change(input);
    return input;
  };
  const std::filesystem::path missing = dir_.path() / "missing.bin";
  const std::filesystem::path big = dir_.path() / "big.bin";
  // One such file passes the per-file check; listed twice it makes 24,000,000 bytes, which exceeds
  // the total allowed for the parts.
  write_file(big, 12'000'000);
  auto file_part = [](std::string path) {
    // The fields in order are the part's name, its text value, its kind, the path, a file name to
    // send instead of the path's own, and whether the part is enabled.
    return engine::UploadField{"f", "", "file", std::move(path), std::nullopt, true};
  };
  struct Case {
    const char* name;
    engine::RequestInput input;
    // Compared as a whole: a header error names the header, and for a bad value the value itself
    // stays out of the text.
    std::string expected;
  };
  const Case cases[] = {
      {"timeout_zero", with([](auto& i) { i.timeout = 0; }), message(Failure::TimeoutOutOfRange)},
      {"timeout_301", with([](auto& i) { i.timeout = 301; }), message(Failure::TimeoutOutOfRange)},
      {"no_scheme", with([](auto& i) { i.url = "127.0.0.1/x"; }), message(Failure::InvalidUrl)},
      {"ftp", with([](auto& i) { i.url = "ftp://127.0.0.1/"; }),
       message(Failure::UnsupportedScheme)},
      {"user_only", with([&](auto& i) { i.url = "http://u@127.0.0.1/"; }),
       message(Failure::CredentialsInUrl)},
      {"password_only", with([&](auto& i) { i.url = "http://:p@127.0.0.1/"; }),
       message(Failure::CredentialsInUrl)},
      {"method_space", with([](auto& i) { i.method = "GET "; }), message(Failure::InvalidMethod)},
      {"header_name", with([](auto& i) {
         i.headers = {{"X Y", "1"}};
       }),
       message(Failure::InvalidHeaderName, "X Y")},
      {"header_value", with([](auto& i) {
         i.headers = {{"X-Secret", "a\nb"}};
       }),
       message(Failure::InvalidHeaderValue, "X-Secret")},
      {"body_over_limit", with([](auto& i) {
         i.body = std::string(engine::kTextBodyLimit + 1, 'b');
         i.file_path = "/dev/null";  // the text check comes first even then
       }),
       message(Failure::BodyTooLarge)},
      {"file_part_without_path", with([](auto& i) {
         i.multipart = {{"f", "", "file", std::nullopt, std::nullopt, true}};
       }),
       message(Failure::FileNotChosen)},
      {"file_part_missing", with([&](auto& i) { i.multipart = {file_part(missing)}; }),
       message(Failure::FileNotFound)},
      {"file_part_directory", with([&](auto& i) { i.multipart = {file_part(dir_.path())}; }),
       message(Failure::FileTooLargeOrNotRegular)},
      {"parts_over_total", with([&](auto& i) {
         i.multipart = {file_part(big), file_part(big)};
       }),
       message(Failure::UploadTotalTooLarge)},
      {"file_body_missing", with([&](auto& i) { i.file_path = missing.string(); }),
       message(Failure::FileUnreadable)},
  };
  for (const auto& c : cases) {
    auto result = exchange_.send(c.input);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
  }
  // Must be read before the next line, which sends two good requests to the same server.
  EXPECT_TRUE(server->requests().empty());
  // 1 and 300 are the ends of the accepted range, next to the refused 0 and 301.
  for (std::uint64_t timeout : {1u, 300u}) EXPECT_TRUE(exchange_.send(get(url, timeout)).ok());
}

TEST_F(ExecuteTest, SendsHeadersAndBodyAsGiven) {
  auto server = ok_server();
  // The fragment is not sent to the server, but the URL in the result keeps it.
  auto input = get(server->url("/p?q=1#frag"));
  // A method in small letters goes out as typed; it is not turned into capitals.
  input.method = "propfind";
  input.headers = {{"A", "1"}, {"B", "2"}, {"a", "3"}, {"X-Empty", ""}, {"X-Utf8", "\xC3\xA7"}};
  input.body = "text body";
  auto result = exchange_.send(input);
  ASSERT_TRUE(result.ok()) << result.error();
  ASSERT_EQ(server->requests().size(), 1u);
  const Request seen = server->requests()[0];
  EXPECT_EQ(seen.method, "propfind");
  EXPECT_EQ(seen.target, "/p?q=1");
  EXPECT_EQ(seen.body, "text body");
  EXPECT_EQ(seen.header_values("a"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(seen.header_values("x-empty"), std::vector<std::string>{""});
  EXPECT_EQ(seen.header_values("x-utf8"), std::vector<std::string>{"\xC3\xA7"});
  EXPECT_EQ(seen.header_values("accept"), std::vector<std::string>{"*/*"});
  EXPECT_EQ(seen.header_values("accept-encoding"), std::vector<std::string>{"gzip,deflate,br"});
  // Nothing is made up on the caller's behalf: the body goes out without a content type when none
  // was given.
  EXPECT_TRUE(seen.header_values("user-agent").empty());
  EXPECT_TRUE(seen.header_values("content-type").empty());
  EXPECT_TRUE(seen.header_values("expect").empty());
  // The values of a repeated name travel together where the name first stood.
  auto a = seen.head.find("\r\na: 1\r\na: 3\r\nb: 2\r\n");
  // Names are sent in lower case, so "A" and "a" are one name: its second value, given third,
  // moves up to stand before "b".
  EXPECT_NE(a, std::string::npos) << seen.head;
  EXPECT_EQ(result->url, server->url("/p?q=1#frag"));
}

TEST_F(ExecuteTest, OwnAcceptHeadersReplaceTheDefaults) {
  auto server = ok_server();
  auto input = get(server->url());
  input.headers = {{"Accept", "application/json"}, {"Accept-Encoding", "identity"}};
  ASSERT_TRUE(exchange_.send(input).ok());
  const Request seen = server->requests().at(0);
  EXPECT_EQ(seen.header_values("accept"), std::vector<std::string>{"application/json"});
  EXPECT_EQ(seen.header_values("accept-encoding"), std::vector<std::string>{"identity"});
}

// Packs the text in a single call. That works because the output buffer is sized for the worst
// case, so the finishing call cannot run out of room.
std::string gzip(const std::string& text) {
  z_stream stream{};
  // 15 asks for the largest window, and adding 16 makes zlib write a gzip header and trailer
  // instead of its own wrapper.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the stream's settings, so it is asked for only after the stream is set
  // up.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Trims the worst-case buffer to the bytes really written; this has to be read before the stream
  // is ended.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST_F(ExecuteTest, DecodesOnlyTheExactCodings) {
  const std::string text(100'000, 'z');
  const std::string packed = gzip(text);
  struct Case {
    const char* coding;
    bool decoded;
  };
  // The match is on the exact text: capitals or a second coding in the list leave the body packed.
  for (const Case c : {Case{"gzip", true}, Case{"GZIP", false}, Case{"gzip, identity", false}}) {
    auto server = loopback::Server::start([&](const Request&) {
      return Reply::make(200, "OK",
                         {{"Content-Type", "text/plain"}, {"Content-Encoding", c.coding}}, packed);
    });
    auto result = exchange_.send(get(server->url()));
    ASSERT_TRUE(result.ok()) << result.error();
    auto has = [&](const char* name) {
      return std::any_of(result->headers.begin(), result->headers.end(),
                         [name](const auto& pair) { return pair.first == name; });
    };
    // The size counts the bytes handed to the caller: 100,000 once decoded, otherwise the packed
    // length.
    EXPECT_EQ(result->size, c.decoded ? text.size() : packed.size()) << c.coding;
    // After decoding, both headers would describe bytes the caller no longer has, so they go
    // together; an untouched body keeps them.
    EXPECT_EQ(has("content-encoding"), !c.decoded) << c.coding;
    EXPECT_EQ(has("content-length"), !c.decoded) << c.coding;
    if (c.decoded) {
      EXPECT_EQ(result->body, text);
    }
  }
}

TEST_F(ExecuteTest, CapturesAtMostTheLimit) {
  for (std::size_t size :
       {engine::kCaptureLimit, engine::kCaptureLimit + 1, engine::kCaptureLimit * 3}) {
    // The last byte, \xC3, opens a two-byte UTF-8 character that never ends. With a body of
    // exactly the limit it is the last byte captured; with the longer bodies the capture stops
    // earlier, among the "a" letters.
    auto server = loopback::Server::start([&](const Request&) {
      return Reply::make(200, "OK", {{"content-type", "application/json; charset=utf-8"}},
                         std::string(size - 1, 'a') + "\xC3");
    });
    auto result = exchange_.send(get(server->url()));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->size, engine::kCaptureLimit) << size;
    // A body of exactly the limit is complete; a single byte more sets the flag.
    EXPECT_EQ(result->truncated, size > engine::kCaptureLimit) << size;
    EXPECT_FALSE(result->binary) << size;  // a character cut at the end stays text
  }
}

TEST_F(ExecuteTest, ConvertsTheResponse) {
  auto server = loopback::Server::start([](const Request& r) {
    // An empty body leaves no bytes to judge, so only the content type can make this one binary.
    if (r.target == "/image") return Reply::make(200, "OK", {{"content-type", "image/png"}}, "");
    // These bytes are valid UTF-8 and come with no content type; the NUL is what marks them as
    // binary.
    if (r.target == "/nul") return Reply::make(200, "OK", {}, std::string("a\0b", 3));
    return Reply::make(299, "Whatever",
                       {{"content-type", "text/plain"},
                        {"X-Bin", "caf\xC3\xA9"},
                        {"X-Twice", "1"},
                        {"X-Other", "o"},
                        {"X-Twice", "2"}},
                       "bad \xFF byte");
  });
  auto text = exchange_.send(get(server->url("/text")));
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text->status, 299);
  // The server's own phrase "Whatever" is not passed on. 299 has no standard phrase, so the text
  // is empty.
  EXPECT_EQ(text->status_text, "");
  EXPECT_TRUE(text->binary);  // invalid UTF-8 in a textual type
  // Names come out in lower case and the second x-twice moves up to the first. The x-bin value is
  // valid UTF-8 but not ASCII, and is replaced by a marker. The length of 10 is 4 bytes of "bad ",
  // the one invalid byte and 5 of " byte".
  std::vector<std::pair<std::string, std::string>> expected_headers{{"content-type", "text/plain"},
                                                                    {"x-bin", "[binary]"},
                                                                    {"x-twice", "1"},
                                                                    {"x-twice", "2"},
                                                                    {"x-other", "o"},
                                                                    {"content-length", "10"}};
  EXPECT_EQ(text->headers, expected_headers);

  auto image = exchange_.send(get(server->url("/image")));
  ASSERT_TRUE(image.ok());
  EXPECT_TRUE(image->binary);
  EXPECT_EQ(image->body, "");
  EXPECT_EQ(image->body_base64, "");
  EXPECT_EQ(image->content_type, "image/png");

  auto nul = exchange_.send(get(server->url("/nul")));
  ASSERT_TRUE(nul.ok());
  EXPECT_TRUE(nul->binary);
  // The NUL survives: the three bytes 61 00 62 fill one base64 group, so there is no padding.
  EXPECT_EQ(nul->body_base64, "YQBi");
  EXPECT_EQ(nul->status_text, "OK");
}

TEST_F(ExecuteTest, FollowsRedirectsOnlyWithinTheOrigin) {
  auto other = ok_server();
  auto server = loopback::Server::start([&](const Request& r) {
    if (r.target.starts_with("/hop/")) {
      // Each hop points to the next number, so the chain has no end and only the engine's own
      // limit can stop it.
      int n = std::stoi(r.target.substr(5));
      return Reply::make(302, "Found", {{"location", "/hop/" + std::to_string(n + 1)}});
    }
    if (r.target == "/away") return Reply::make(302, "Found", {{"location", other->url("/x")}});
    if (r.target == "/post") return Reply::make(303, "See Other", {{"location", "/done"}});
    if (r.target == "/keep") return Reply::make(307, "Temporary Redirect", {{"location", "/done"}});
    return Reply::make(200, "OK", {}, r.method + " " + r.body);
  });
  auto chain = [&](int start, bool follow) {
    auto input = get(server->url("/hop/" + std::to_string(start)));
    input.follow_redirects = follow;
    return exchange_.send(input);
  };
  auto unfollowed = chain(1, false);
  // With following turned off, a redirect is an ordinary result and not a failure.
  ASSERT_TRUE(unfollowed.ok());
  EXPECT_EQ(unfollowed->status, 302);

  // Five redirects are followed; the sixth refusal reaches the user as a network failure.
  auto six = chain(1, true);
  ASSERT_FALSE(six.ok());
  EXPECT_EQ(six.error(), message(Failure::Network));

  auto away = get(server->url("/away"));
  away.follow_redirects = true;
  auto stopped = exchange_.send(away);
  ASSERT_TRUE(stopped.ok());
  EXPECT_EQ(stopped->status, 302);  // another port is another origin
  EXPECT_TRUE(other->requests().empty());

  auto post = get(server->url("/post"));
  post.method = "POST";
  post.body = "payload";
  post.follow_redirects = true;
  auto posted = exchange_.send(post);
  ASSERT_TRUE(posted.ok()) << posted.error();
  // The handler echoes method and body. After a 303 the POST is repeated as a GET without its
  // payload, so nothing follows the space.
  EXPECT_EQ(posted->body, "GET ");
  EXPECT_EQ(posted->url, server->url("/done"));

  // Same POST and payload, but now answered by a 307, which requires both to be repeated
  // unchanged.
  post.url = server->url("/keep");
  auto kept = exchange_.send(post);
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(kept->body, "POST payload");
}

TEST_F(ExecuteTest, FollowsAChainOfFive) {
  auto server = loopback::Server::start([&](const Request& r) {
    int n = std::stoi(r.target.substr(1));
    if (n < 5) return Reply::make(301, "Moved", {{"location", "/" + std::to_string(n + 1)}});
    return Reply::make(200, "OK", {}, "end");
  });
  auto input = get(server->url("/0"));
  input.follow_redirects = true;
  auto result = exchange_.send(input);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->body, "end");
  // Paths /0 to /4 redirect and /5 answers, so five redirects take six requests and are still
  // within the limit.
  EXPECT_EQ(server->requests().size(), 6u);
}

TEST_F(ExecuteTest, ClassifiesTransportFailures) {
  auto stalled = loopback::Server::start([](const Request&) { return Reply::stall(); });
  auto slow_body = loopback::Server::start([](const Request&) {
    // The header promises 100 bytes but only ten exist, and the pause of three seconds outlasts
    // the one-second time-out. The exchange therefore fails after the headers have arrived, while
    // reading the body.
    Reply reply = Reply::make(200, "OK", {{"content-length", "100"}}, std::string(10, 'a'));
    reply.chunk_pause = 3000ms;
    return reply;
  });
  std::uint16_t closed_port;
  {
    // Starting a server and dropping it yields a port number that was just in use and now has no
    // listener, so connecting to it is refused.
    auto gone = ok_server();
    closed_port = gone->port();
  }
  auto refused = exchange_.send(get("http://127.0.0.1:" + std::to_string(closed_port) + "/", 2));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), message(Failure::Connection));

  // The word "ssl" in the path would mislead a check that searched the error text for signs of a
  // TLS problem.
  auto refused_ssl =
      exchange_.send(get("http://127.0.0.1:" + std::to_string(closed_port) + "/ssl", 2));
  ASSERT_FALSE(refused_ssl.ok());
  EXPECT_EQ(refused_ssl.error(), message(Failure::Connection));  // judged by code, not by text

  auto timed_out = exchange_.send(get(stalled->url(), 1));
  ASSERT_FALSE(timed_out.ok());
  EXPECT_EQ(timed_out.error(), message(Failure::Timeout));

  // Running out of time after the headers counts as a failed body read, not as the plain time-out
  // seen above.
  auto body_timeout = exchange_.send(get(slow_body->url(), 1));
  ASSERT_FALSE(body_timeout.ok());
  EXPECT_TRUE(body_timeout.error().starts_with(message(Failure::BodyReadFailed)))
      << body_timeout.error();
  // Detail may follow the fixed opening of the message, but it must not reveal the server's
  // address.
  EXPECT_EQ(body_timeout.error().find("127.0.0.1"), std::string::npos) << body_timeout.error();
}

TEST_F(ExecuteTest, SendsFilesAndMultipartBodies) {
  auto server = ok_server();
  const auto exact = dir_.path() / "exact.bin";
  const auto over = dir_.path() / "over.bin";
  // The quote in the name would end the quoted filename early if it were sent as it is; the body
  // expected below has it as %22.
  const auto small = dir_.path() / "na\"me.txt";
  write_file(exact, engine::kUploadFileLimit);
  write_file(over, engine::kUploadFileLimit + 1);
  write_file(small, 3, 's');

  auto input = get(server->url(), 60);
  input.method = "PUT";
  // A file path wins over a text body, so the server must receive the file's bytes and not this
  // text.
  input.body = "ignored";
  input.file_path = exact.string();
  ASSERT_TRUE(exchange_.send(input).ok());
  EXPECT_EQ(server->requests().back().body.size(), engine::kUploadFileLimit);

  // One byte over the limit is refused, while the file of exactly the limit has just gone through.
  input.file_path = over.string();
  auto refused = exchange_.send(input);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), message(Failure::FileTooLargeOrNotRegular));

  // Clears both earlier body sources, so the parts alone make up the body.
  input.file_path.reset();
  input.body.reset();
  input.method = "POST";
  // The disabled part must leave no trace in the body. The last two parts send the same file,
  // first under its own name and then under the given one.
  input.multipart = {{"title", "hello", "text", std::nullopt, std::nullopt, true},
                     {"skipped", "x", "text", std::nullopt, std::nullopt, false},
                     {"doc", "", "file", small.string(), std::nullopt, true},
                     {"named", "", "file", small.string(), "given.txt", true}};
  ASSERT_TRUE(exchange_.send(input).ok());
  const Request seen = server->requests().back();
  ASSERT_EQ(seen.header_values("content-type").size(), 1u);
  const std::string type = seen.header_values("content-type")[0];
  ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
  // The boundary is chosen by the engine, so it is read from the header and the expected body is
  // built around it.
  const std::string boundary = type.substr(type.find('=') + 1);
  EXPECT_EQ(seen.body, "--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nhello\r\n--" +
                           boundary +
                           "\r\nContent-Disposition: form-data; name=\"doc\"; "
                           "filename=\"na%22me.txt\"\r\n\r\nsss\r\n--" +
                           boundary +
                           "\r\nContent-Disposition: form-data; name=\"named\"; "
                           "filename=\"given.txt\"\r\n\r\nsss\r\n--" +
                           boundary + "--\r\n");

  // With every part disabled the request is still multipart: the body is just the closing
  // boundary, without any part.
  input.multipart = {{"off", "x", "text", std::nullopt, std::nullopt, false}};
  ASSERT_TRUE(exchange_.send(input).ok());
  const Request empty = server->requests().back();
  EXPECT_TRUE(empty.body.ends_with("--\r\n"));
  EXPECT_EQ(empty.body.find("Content-Disposition"), std::string::npos);
}

TEST_F(ExecuteTest, KeepsCookiesInTheJarOnly) {
  auto server = loopback::Server::start([](const Request& r) {
    if (r.target == "/set") return Reply::make(200, "OK", {{"set-cookie", "sid=abc; Path=/"}});
    if (r.target == "/own") return Reply::make(200, "OK", {{"set-cookie", "later=1; Path=/"}});
    return Reply::make(200, "OK");
  });
  // The test and the exchanges share this jar, so what one response sets is there for the next
  // request.
  auto jar = std::make_shared<engine::CookieJar>();
  ASSERT_TRUE(exchange_.send(get(server->url("/set")), jar).ok());
  ASSERT_TRUE(exchange_.send(get(server->url("/read")), jar).ok());
  EXPECT_EQ(server->requests().back().header_values("cookie"), std::vector<std::string>{"sid=abc"});

  // Without a jar no cookie is sent.
  ASSERT_TRUE(exchange_.send(get(server->url("/read"))).ok());
  EXPECT_TRUE(server->requests().back().header_values("cookie").empty());

  // A cookie header of the request's own goes out alone; what the server sets still lands.
  auto own = get(server->url("/own"));
  own.headers = {{"Cookie", "mine=1"}};
  ASSERT_TRUE(exchange_.send(own, jar).ok());
  EXPECT_EQ(server->requests().back().header_values("cookie"), std::vector<std::string>{"mine=1"});
  ASSERT_TRUE(exchange_.send(get(server->url("/read")), jar).ok());
  // Both cookies must travel in one header. They are searched for separately, so this test does
  // not depend on their order.
  auto cookies = server->requests().back().header_values("cookie");
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_NE(cookies[0].find("sid=abc"), std::string::npos);
  EXPECT_NE(cookies[0].find("later=1"), std::string::npos);
}

// Trusted roots come from the system store, which OpenSSL lets a test point at its own CA.
class ScopedTrustStore {
 public:
  // The variable is process-wide. A guard has to cover the whole exchange that builds the client,
  // and two guards must not overlap, because the first to go unsets it for both.
  explicit ScopedTrustStore(const std::filesystem::path& ca_file) {
    ::setenv("SSL_CERT_FILE", ca_file.c_str(), 1);
  }
  ~ScopedTrustStore() { ::unsetenv("SSL_CERT_FILE"); }
};

TEST_F(ExecuteTest, VerifiesServersAgainstTheTrustedRoots) {
  auto ca = loopback::TestCa::create(dir_.path() / "ca");
  // A second authority that did not sign the server's certificate; it gets a directory of its own
  // so the two sets of files stay apart.
  auto stranger = loopback::TestCa::create(dir_.path() / "stranger");
  auto server = loopback::Server::start(
      [](const Request&) { return Reply::make(200, "OK", {}, "secure"); }, ca.get());
  {
    // Clients read the roots when they are built: a time-out no other test uses keys a new one.
    ScopedTrustStore trust(ca->ca_file());
    auto trusted = exchange_.send(get(server->localhost_url("/"), 7));
    ASSERT_TRUE(trusted.ok()) << trusted.error();
    EXPECT_EQ(trusted->body, "secure");
  }
  {
    // A fresh server, so no connection verified earlier is reused.
    auto other =
        loopback::Server::start([](const Request&) { return Reply::make(200, "OK"); }, ca.get());
    ScopedTrustStore trust(stranger->ca_file());
    // Time-out 8 again keys a new client. It reads the stranger's root alone, so the certificate
    // signed by the first authority cannot be verified.
    auto untrusted = exchange_.send(get(other->localhost_url("/"), 8));
    ASSERT_FALSE(untrusted.ok());
    EXPECT_EQ(untrusted.error(), message(Failure::Tls));
  }
}

TEST_F(ExecuteTest, CancellationAbandonsTheExchangeAtOnce) {
  auto server = loopback::Server::start([](const Request&) { return Reply::stall(); });
  // Uses start because send would block here until the exchange ended, leaving no chance to cancel
  // it.
  auto finished = exchange_.start(get(server->url(), 60));
  // Without this wait the cancel could arrive before the request was sent and would not test an
  // exchange in flight.
  ASSERT_TRUE(server->wait_for_requests(1, 5s));
  const auto cancelled_at = std::chrono::steady_clock::now();
  exchange_.cancel();
  // The bounded wait turns a lost cancel into a test failure after five seconds instead of a long
  // block on the future.
  ASSERT_EQ(finished.wait_for(5s), std::future_status::ready);
  // Well under the transport's one-second idle poll: the cancel wakes it, it does not wait.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 500ms);
  // A cancelled exchange still delivers an outcome, and that outcome is an error.
  EXPECT_FALSE(finished.get().ok());
}

TEST_F(ExecuteTest, ReusesConnectionsOfOneClient) {
  auto server = ok_server();
  // The time-outs run from 20 to 24, and these differences must not split the requests over
  // several connections. Each send finishes before the next begins, so the connection is free to
  // be used again.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(exchange_.send(get(server->url(), 20 + i)).ok());
  EXPECT_EQ(server->connections(), 1u);
}

}  // namespace
