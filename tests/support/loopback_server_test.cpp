/*
 * Exercises the server over real loopback sockets: raw request text goes out through a blocking
 * Client, and the replies are compared byte for byte or by their status line. A request is
 * recorded before its handler runs, so once a reply has been read the server's record can be
 * checked without waiting. Client keeps surplus bytes from one response for the next, and its eof_
 * tells an orderly end from a timeout. On a TLS connection handshake() must come before send().
 * Table tests start a server inside the loop where its handler refers to the current case, so the
 * server is gone before that case is.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/openssl_handles.h"
#include "support/test_ca.h"
#include "support/unique_fd.h"

namespace {

using namespace std::chrono_literals;
using loopback::Headers;
using loopback::Reply;
using loopback::Request;
using loopback::Server;
using loopback::TestCa;
using Clock = std::chrono::steady_clock;

// Bounds a single wait, not a whole exchange: a read loop that keeps receiving bytes may run
// longer.
constexpr auto kIoTimeout = 5s;

// Echoing the target shows which request a reply belongs to, and makes its length easy to predict:
// "/next" gives content-length 5.
Reply echo_target(const Request& request) {
  return Reply::make(200, "OK", {}, request.target);
}

std::filesystem::path ca_dir() {
  return std::filesystem::path(testing::TempDir()) / "loopback_server_test";
}

// Aborts the program when a step outlives its budget, so a hang fails loudly instead of holding
// up the whole suite.
class Watchdog {
 public:
  // The predicate is checked before the first wait, so a step that ends before this thread gets
  // going is still seen as done.
  Watchdog(std::chrono::seconds budget, std::string what)
      : thread_([this, budget, what = std::move(what)] {
          std::unique_lock lock(mutex_);
          if (!done_changed_.wait_for(lock, budget, [this] { return done_; })) {
            std::fprintf(stderr, "still running after %llds: %s\n",
                         static_cast<long long>(budget.count()), what.c_str());
            // A failed expectation could not free the thread that hangs, so the whole process has
            // to end; the message above names the step.
            std::abort();
          }
        }) {}

  ~Watchdog() {
    {
      // Setting the flag under the mutex keeps it from changing between the waiter's check and its
      // sleep. Otherwise the notification could be lost and join() below would last for the rest
      // of the budget.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;  // last, so it starts once the members it uses exist
};

// A blocking client connection to 127.0.0.1 whose every wait ends after kIoTimeout; TLS once
// handshake() succeeded.
class Client {
 public:
  explicit Client(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Set before connect(), since on Linux the send timeout bounds connecting too. TLS runs over
    // the same descriptor, so SSL_connect and later TLS reads and writes end by these timeouts as
    // well.
    const timeval timeout{kIoTimeout.count(), 0};
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // ASSERT_ macros return from the function and cannot be used in a constructor, so a failed
    // connect is noted and the test goes on to fail at its next step.
    if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
      ADD_FAILURE() << "cannot connect to 127.0.0.1:" << port;
    }
  }

  // Trusts only ca_file and checks the certificate against host, a DNS name or an IP address.
  // max_version 0 leaves the protocol version to the two sides.
  bool handshake(const std::filesystem::path& ca_file, const std::string& host,
                 int max_version = 0) {
    context_.reset(SSL_CTX_new(TLS_client_method()));
    // With SSL_VERIFY_PEER a certificate that does not verify ends the handshake, so SSL_connect
    // fails instead of merely noting the error.
    SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(context_.get(), ca_file.c_str(), nullptr) != 1) return false;
    if (max_version != 0) SSL_CTX_set_max_proto_version(context_.get(), max_version);
    // SSL_new copies the settings of the context, so the verify mode and version limit have to be
    // in place by now.
    ssl_.reset(SSL_new(context_.get()));
    SSL_set_fd(ssl_.get(), socket_.get());
    in_addr ip;
    // An address is matched against the certificate's IP entries, a name against its DNS names.
    // Server name indication carries DNS names only, so it is left out for an address.
    if (::inet_pton(AF_INET, host.c_str(), &ip) == 1) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_.get()), host.c_str());
    } else {
      SSL_set1_host(ssl_.get(), host.c_str());
      SSL_set_tlsext_host_name(ssl_.get(), host.c_str());
    }
    return SSL_connect(ssl_.get()) == 1;
  }

  // Stays readable after a failed handshake, which is how a test learns why the certificate was
  // refused. Needs ssl_, so handshake() must have got as far as creating it.
  long verify_result() const { return SSL_get_verify_result(ssl_.get()); }
  std::string tls_version() const { return SSL_get_version(ssl_.get()); }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t sent = 0;
      if (ssl_) {
        // Failure is turned into 0 sent on both paths, so a single check below covers TLS and
        // plain sockets.
        if (SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &sent) != 1) sent = 0;
      } else {
        // Without the clamp, -1 would become a huge unsigned count. MSG_NOSIGNAL turns a write to
        // a closed connection into an error instead of a SIGPIPE that would kill the test program.
        sent =
            std::max<ssize_t>(0, ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
      }
      if (sent == 0) {
        ADD_FAILURE() << "send failed with " << bytes.size() << " bytes left";
        return;
      }
      bytes.remove_prefix(sent);
    }
  }

  // The next bytes that arrive; empty at the end of the stream or when the wait timed out.
  std::string read_some() {
    // Bytes left over from the previous response come first, and the exchange empties pending_ so
    // they are handed out once.
    if (!pending_.empty()) return std::exchange(pending_, {});
    std::string bytes(64 * 1024, '\0');
    std::size_t got = 0;
    if (ssl_) {
      if (SSL_read_ex(ssl_.get(), bytes.data(), bytes.size(), &got) != 1) {
        // Over TLS the end of the stream is the peer's close_notify. A timeout or a bare TCP close
        // gives another error and leaves eof_ false.
        eof_ = SSL_get_error(ssl_.get(), 0) == SSL_ERROR_ZERO_RETURN;
      }
    } else {
      const ssize_t received = ::recv(socket_.get(), bytes.data(), bytes.size(), 0);
      // A return of 0 is an orderly close; -1, from a timeout or a reset, also yields no bytes but
      // does not count as the end.
      eof_ = received == 0;
      got = received > 0 ? static_cast<std::size_t>(received) : 0;
    }
    bytes.resize(got);
    return bytes;
  }

  // One response: the head and content-length bytes of body (none for 1xx), or everything up to
  // the end of the stream when there is no content-length.
  std::string read_response() {
    std::string response;
    std::size_t head_end;
    // The head may arrive in pieces, so the search runs again over all bytes so far. If the stream
    // ends or stalls first, the partial text is returned for the caller's comparison to fail on.
    while ((head_end = response.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more(response)) return response;
    }
    // Steps over the blank line. In "HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\n/first?q=1" the
    // match is at 35, so the head ends at 39 and the response at 39 + 10 = 49.
    head_end += 4;
    const auto length = content_length(response.substr(0, head_end));
    if (!length) return response + read_to_end();
    while (response.size() < head_end + *length) {
      if (!read_more(response)) return response;
    }
    // Pipelined replies can arrive in one read, so what follows this response is kept for the next
    // call. Nothing is overwritten: read_some() hands out all of pending_ before it touches the
    // socket.
    pending_ = response.substr(head_end + *length);
    response.resize(head_end + *length);
    return response;
  }

  // Everything until the server ends the stream (or the wait times out).
  std::string read_to_end() {
    std::string all;
    while (read_more(all)) {
    }
    return all;
  }

  // Whether the server ended the stream, reading past whatever it still sent.
  bool reaches_end() {
    // The bytes are dropped; what counts is whether the last read saw an orderly end or merely
    // timed out.
    read_to_end();
    return eof_;
  }

 private:
  bool read_more(std::string& out) {
    const std::string more = read_some();
    out += more;
    return !more.empty();
  }

  static std::optional<std::size_t> content_length(std::string head) {
    // An interim response has no body and no content-length. Without this case read_response()
    // would read on to the end of the stream, and waiting for 100 Continue would last until the
    // timeout.
    if (head.starts_with("HTTP/1.1 1")) return 0;
    // Works on a copy, so the caller's response keeps its case. Taking unsigned char matters
    // because tolower is undefined for negative values other than EOF.
    std::ranges::transform(head, head.begin(), [](unsigned char c) { return std::tolower(c); });
    // The leading line break ties the match to the start of a field line, so a name that merely
    // ends in "content-length" is not taken. The searched text is 2 + 15 = 17 characters long,
    // hence the offset below; stoul skips the blank and stops at the line end.
    const auto field = head.find("\r\ncontent-length:");
    if (field == std::string::npos) return std::nullopt;
    return std::stoul(head.substr(field + 17));
  }

  loopback::detail::UniqueFd socket_;
  loopback::detail::SslCtxPtr context_;
  loopback::detail::SslPtr ssl_;  // after socket_, so it is freed before the socket closes
  std::string pending_;
  bool eof_ = false;
};

TEST(LoopbackServer, ServesSeveralRequestsOnOneConnection) {
  auto server = Server::start(echo_target);
  Client client(server->port());
  const std::string first =
      "GET /first?q=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Mixed-Case: Kept\r\n\r\n";
  const std::string second_head =
      "POST /second HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: 5\r\n\r\n";

  client.send(first);
  EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\n/first?q=1");
  client.send(second_head + "hello");
  EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\n/second");

  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/first?q=1");
  EXPECT_EQ(requests[0].version, "HTTP/1.1");
  // Names keep the case they were sent in and fields keep their order, so this compares the exact
  // list.
  EXPECT_EQ(requests[0].headers, (Headers{{"Host", "127.0.0.1"}, {"X-Mixed-Case", "Kept"}}));
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[0].head, first);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].body, "hello");
  // The recorded head runs through the blank line and stops there; "hello" appears in body alone.
  EXPECT_EQ(requests[1].head, second_head);
  EXPECT_EQ(server->connections(), 1u);
}

TEST(LoopbackServer, AnswersPipelinedRequestsInOrder) {
  auto server = Server::start(echo_target);
  Client client(server->port());
  // Both requests leave in one send, so the server may read them together. It must stop after the
  // three bytes "xyz" and keep the rest as the start of the next request.
  client.send(
      "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nxyz"
      "GET /b HTTP/1.1\r\n\r\n");
  EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\n/a");
  EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\n/b");
  EXPECT_EQ(server->connections(), 1u);
}

TEST(LoopbackServer, DecodesRequestBodies) {
  struct Case {
    const char* name;
    std::string request;
    std::string body;
  };
  // Chunk sizes are hexadecimal: "B" is 11, the length of "hello world", and ";n=v" after it is
  // not part of the size. The split form sends 5 bytes and then 6, the second chunk beginning with
  // the space.
  const Case cases[] = {
      {"content-length", "POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\nhello world", "hello world"},
      {"chunked",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
       "world\r\n0\r\n\r\n",
       "hello world"},
      {"chunk extension, upper-case hex",
       "POST / HTTP/1.1\r\ntransfer-encoding: Chunked\r\n\r\nB;n=v\r\nhello world\r\n0\r\n\r\n",
       "hello world"},
      {"trailer fields",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-Sum: "
       "1\r\nX-Other: 2\r\n\r\n",
       "hello"},
      {"empty chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", ""},
      {"bare LF line ends", "POST / HTTP/1.1\nContent-Length: 2\n\nhi", "hi"},
      {"no framing", "GET / HTTP/1.1\r\n\r\n", ""},
  };
  for (const auto& [name, request, body] : cases) {
    SCOPED_TRACE(name);
    auto server = Server::start(echo_target);
    Client client(server->port());
    // A request right behind shows the body was read to its exact end.
    client.send(request + "GET /next HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 1\r\n\r\n/");
    EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\n/next");
    const auto requests = server->requests();
    // Two, because the request sent behind is recorded too; a body read short or long would spoil
    // that one's request line.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, body);
  }
}

TEST(LoopbackServer, ReceivesALargeUploadAfterOneHundredContinue) {
  auto server = Server::start([](const Request& request) {
    return Reply::make(200, "OK", {}, std::to_string(request.body.size()));
  });
  // 20 << 20 is 20971520 bytes, eight digits, which is why the final reply has content-length 8.
  std::string body(20 << 20, '\0');
  // The pattern repeats after 251 bytes, a prime, so a block of a power-of-two size that was lost,
  // doubled or swapped would not line up with it.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 251);
  Client client(server->port());

  client.send("PUT /upload HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n\r\n");
  // The body is held back until this arrives, so a server that waited for the body before
  // answering would fail here on the timeout.
  EXPECT_EQ(client.read_response(), "HTTP/1.1 100 Continue\r\n\r\n");
  client.send(body);
  EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 8\r\n\r\n20971520");

  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  // EXPECT_EQ would print both 20 MB strings on a mismatch.
  EXPECT_TRUE(requests[0].body == body);
}

TEST(LoopbackServer, ClosesTheConnectionWhenTheRequestOrReplySaysSo) {
  struct Case {
    const char* name;
    std::string request;
    std::function<Reply()> reply;
  };
  const auto ok = [] { return Reply::make(200, "OK", {}, "ok"); };
  // The first request lists keep-alive before close, so close must be found anywhere in the list
  // and win. HTTP/1.0 closes by default, with no header needed.
  const Case cases[] = {
      {"request Connection: close", "GET / HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n", ok},
      {"HTTP/1.0 without keep-alive", "GET / HTTP/1.0\r\n\r\n", ok},
      {"reply close_after", "GET / HTTP/1.1\r\n\r\n",
       [] {
         auto reply = Reply::make(200, "OK", {}, "ok");
         reply.close_after = true;
         return reply;
       }},
      {"reply connection: close header", "GET / HTTP/1.1\r\n\r\n",
       [] {
         return Reply::make(200, "OK", {{"Connection", "close"}}, "ok");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Server::start([&](const Request&) { return c.reply(); });
    Client client(server->port());
    client.send(c.request);
    EXPECT_FALSE(client.read_response().empty());
    // Fails if the connection were kept alive: the read would then time out and leave eof_ false.
    EXPECT_TRUE(client.reaches_end());
  }
}

TEST(LoopbackServer, ReportsAHandlerExceptionAsAServerError) {
  auto server =
      Server::start([](const Request&) -> Reply { throw std::runtime_error("no such fixture"); });
  Client client(server->port());
  client.send("GET / HTTP/1.1\r\n\r\n");
  // The exception's text becomes the body, "no such fixture" being 15 characters, and the
  // connection closes after it.
  EXPECT_EQ(client.read_response(),
            "HTTP/1.1 500 Handler Threw\r\nconnection: close\r\ncontent-length: 15\r\n\r\nno such "
            "fixture");
  EXPECT_TRUE(client.reaches_end());
}

TEST(LoopbackServer, ClosesWithoutAnswerAfterReadingTheRequest) {
  auto server = Server::start([](const Request&) { return Reply::close_without_answer(); });
  Client client(server->port());
  client.send("GET /gone HTTP/1.1\r\n\r\n");
  EXPECT_EQ(client.read_to_end(), "");
  // An empty read alone could also be a timeout; this tells the two apart. Reading again is
  // harmless, since a closed stream reports its end again.
  EXPECT_TRUE(client.reaches_end());
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].target, "/gone");
}

TEST(LoopbackServer, FramesMadeRepliesOnlyWhenTheHeadersDoNot) {
  struct Case {
    int status;
    std::string reason;
    Headers headers;
    std::string body;
    std::string expected;
  };
  // A content-length is added unless the headers already hold one or a transfer-encoding. An empty
  // 404 gets content-length 0, while 204 and 304 get none because they cannot have a body.
  const Case cases[] = {
      {200,
       "OK",
       {{"Content-Type", "text/plain"}},
       "hi",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\ncontent-length: 2\r\n\r\nhi"},
      {404, "Not Found", {}, "", "HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n"},
      {200,
       "OK",
       {{"Content-Length", "2"}},
       "hi",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"},
      {200,
       "OK",
       {{"Transfer-Encoding", "chunked"}},
       "2\r\nhi\r\n0\r\n\r\n",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n"},
      {204, "No Content", {}, "", "HTTP/1.1 204 No Content\r\n\r\n"},
      {304,
       "Not Modified",
       {{"ETag", "\"v1\""}},
       "",
       "HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    auto server = Server::start([&](const Request&) {
      auto reply = Reply::make(c.status, c.reason, c.headers, c.body);
      // A reply without content-length gives the client no other mark of its end. Closing lets
      // read_to_end() return at once instead of after the timeout.
      reply.close_after = true;
      return reply;
    });
    Client client(server->port());
    client.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.read_to_end(), c.expected);
  }
}

TEST(LoopbackServer, HoldsBackRepliesAsAsked) {
  struct Case {
    const char* name;
    Reply reply;
    std::chrono::milliseconds at_least;
    std::string expected;
  };
  auto delayed = Reply::make(200, "OK", {}, "abc");
  delayed.delay = 150ms;
  // Ten bytes at 4 per piece go out as 4, 4 and 2. The expected 150 ms means three pauses of 50 ms
  // before the last byte is in, so the first piece is held back too. The raw reply's six body
  // bytes, at 2 per piece, also make three.
  auto paced = Reply::make(200, "OK", {}, "abcdefghij");
  paced.chunk_size = 4;
  paced.chunk_pause = 50ms;
  auto paced_raw = Reply::raw("HTTP/1.1 200 OK\r\ncontent-length: 6\r\n\r\nabcdef");
  paced_raw.chunk_size = 2;
  paced_raw.chunk_pause = 50ms;
  const Case cases[] = {
      {"delay", delayed, 150ms, "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabc"},
      {"paced body", paced, 150ms, "HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\nabcdefghij"},
      {"paced raw body", paced_raw, 150ms, "HTTP/1.1 200 OK\r\ncontent-length: 6\r\n\r\nabcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Server::start([&](const Request&) { return c.reply; });
    Client client(server->port());
    // Taken before the request leaves, so the whole hold-back falls inside the measured span. The
    // check is a lower bound, which a slow machine cannot break.
    const auto started = Clock::now();
    client.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.read_response(), c.expected);
    EXPECT_GE(Clock::now() - started, c.at_least);
  }
}

TEST(LoopbackServer, StopsPromptlyWhateverItsConnectionsAreDoing) {
  struct Case {
    const char* name;
    std::function<Reply()> reply;
    std::string sent;
    bool complete;  // whether sent is a whole request the server records
    bool tls = false;
  };
  // Returns a function that builds the reply when the handler calls it, so the table holds no 32
  // MB bodies. The size is meant to exceed what the socket buffers take, leaving the server
  // blocked in its write when the client does not read.
  const auto with = [](std::function<void(Reply&)> change) {
    return [change] {
      auto reply = Reply::make(200, "OK", {}, std::string(32 << 20, 'x'));
      change(reply);
      return reply;
    };
  };
  const std::string get = "GET / HTTP/1.1\r\n\r\n";
  const Case cases[] = {
      {"stalled reply", Reply::stall, get, true},
      {"long delay", with([](Reply& r) { r.delay = 1h; }), get, true},
      {"long pause in the body", with([](Reply& r) { r.chunk_pause = 1h; }), get, true},
      {"client not reading a large body", with([](Reply&) {}), get, true},
      {"idle keep-alive connection", [] { return Reply::make(204, "No Content"); }, get, true},
      {"half a request head", Reply::stall, "GET / HTTP/1.1\r\nHost: 127", false},
      {"half a request body", Reply::stall, "POST / HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc",
       false},
      {"TLS handshake never begun", Reply::stall, "", false, true},
  };
  const auto ca = TestCa::create(ca_dir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server =
        Server::start([&](const Request&) { return c.reply(); }, c.tls ? ca.get() : nullptr);
    Client client(server->port());
    client.send(c.sent);
    if (c.complete) {
      // Recording happens before the handler runs, so this proves the request was read but not
      // that the reply has begun.
      ASSERT_TRUE(server->wait_for_requests(1, kIoTimeout));
    } else {
      std::this_thread::sleep_for(50ms);  // lets the server start waiting for the rest
    }

    // Its 10 s lie above the 5 s expected below: a slow stop is reported as an ordinary failure,
    // and only a hang brings the program down.
    const Watchdog watchdog(10s, std::string("stopping the server with a ") + c.name);
    const auto started = Clock::now();
    server.reset();
    // Prompt against the hour the replies would wait; the margin is for a machine busy with the
    // rest of the suite (a reply's 32 MB body may still be in the making when the stop comes).
    EXPECT_LT(Clock::now() - started, 5s);
    // Data already in flight is read past first. Then the end must be an orderly close, since a
    // reset would make recv return -1 and leave eof_ false.
    EXPECT_TRUE(client.reaches_end());
  }
}

TEST(LoopbackServer, RefusesMalformedRequestsAndCloses) {
  struct Case {
    std::string request;
    std::string status_line;
  };
  // In the chunk case with size 2, "ab" fills the chunk and "c" stands where the line end is due.
  // The last length is a well-formed number but too large, so it gets 413 instead of 400, before
  // any body arrives.
  const Case cases[] = {
      {"GET /\r\n\r\n", "HTTP/1.1 400 "},
      {"GET / HTTP/1.1\r\nNo-Colon-Here\r\n\r\n", "HTTP/1.1 400 "},
      {"GET / HTTP/1.1\r\nX-A: 1\r\n folded\r\n\r\n", "HTTP/1.1 400 "},
      {"GET / HTTP/1.1\r\nX-A : 1\r\n\r\n", "HTTP/1.1 400 "},
      {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", "HTTP/1.1 400 "},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 "},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 400 "},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400 "},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n", "HTTP/1.1 400 "},
      {"POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", "HTTP/1.1 413 "},
  };
  for (const auto& [request, status_line] : cases) {
    SCOPED_TRACE(request);
    auto server = Server::start(echo_target);
    Client client(server->port());
    client.send(request);
    EXPECT_TRUE(client.read_response().starts_with(status_line));
    EXPECT_TRUE(client.reaches_end());
    // Recording waits for a whole, valid request, so a refused one leaves no trace.
    EXPECT_TRUE(server->requests().empty());
  }
}

TEST(LoopbackServer, VerifiesTlsAgainstItsOwnCaAndNamesOnly) {
  struct Case {
    bool own_ca;
    std::string host;
    int max_version;
    long verify_result;
  };
  // The rows change one thing at a time: host form, protocol version, trusted CA, then a name and
  // an address the certificate does not carry. The last two trust the right CA, so they fail on
  // the host check alone.
  const Case cases[] = {
      {true, "localhost", 0, X509_V_OK},
      {true, "127.0.0.1", 0, X509_V_OK},
      {true, "localhost", TLS1_2_VERSION, X509_V_OK},
      {false, "localhost", 0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
      {true, "example.test", 0, X509_V_ERR_HOSTNAME_MISMATCH},
      {true, "127.0.0.2", 0, X509_V_ERR_IP_ADDRESS_MISMATCH},
  };
  const auto ca = TestCa::create(ca_dir());
  const auto other_ca = TestCa::create(ca_dir());
  auto server = Server::start(echo_target, ca.get());
  for (const auto& [own_ca, host, max_version, verify_result] : cases) {
    SCOPED_TRACE(host + (own_ca ? " with its own CA" : " with another CA"));
    Client client(server->port());
    const bool verified = client.handshake((own_ca ? ca : other_ca)->ca_file(), host, max_version);
    // Checked before the handshake result, so a wrong outcome also shows the reason for it.
    EXPECT_EQ(client.verify_result(), verify_result);
    ASSERT_EQ(verified, verify_result == X509_V_OK);
    if (!verified) continue;
    // With no limit set, both sides settle on TLS 1.3.
    EXPECT_EQ(client.tls_version(), max_version == TLS1_2_VERSION ? "TLSv1.2" : "TLSv1.3");
    client.send("GET /secure HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    EXPECT_EQ(client.read_response(), "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\n/secure");
  }
  // Connections are counted on accept, before TLS begins, and the client has waited for the
  // server's side of each handshake, so all six are in the count by now.
  EXPECT_EQ(server->connections(), std::size(cases));  // failed handshakes included
}

TEST(LoopbackServer, NamesItselfInUrls) {
  const auto ca = TestCa::create(ca_dir());
  const auto plain = Server::start(echo_target);
  const auto tls = Server::start(echo_target, ca.get());
  const std::string plain_port = std::to_string(plain->port());
  const std::string tls_port = std::to_string(tls->port());

  EXPECT_EQ(plain->url(), "http://127.0.0.1:" + plain_port + "/");
  // The added slash goes in front of the path, and the query is passed through as it is.
  EXPECT_EQ(plain->url("a/b?c"), "http://127.0.0.1:" + plain_port + "/a/b?c");
  EXPECT_EQ(tls->url("/x"), "https://127.0.0.1:" + tls_port + "/x");
  EXPECT_EQ(tls->localhost_url("/x"), "https://localhost:" + tls_port + "/x");
}

TEST(LoopbackServer, FindsHeaderValuesWhateverTheNameCase) {
  Request request;
  request.headers = {{"Accept", "text/html"}, {"X-Other", "1"}, {"accept", "*/*"}};
  // Both spellings match, and the values come back in list order without the unrelated field
  // between them.
  EXPECT_EQ(request.header_values("ACCEPT"), (std::vector<std::string>{"text/html", "*/*"}));
  EXPECT_TRUE(request.header_values("Accept-Language").empty());
}

}  // namespace
