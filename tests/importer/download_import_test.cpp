// download_import against loopback servers, plain and TLS with a CA of the test's own.
#include "importer/download_import.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "importer/messages.h"
#include "support/client_sockets.h"
#include "support/loopback_server.h"

namespace {

using loopback::Reply;
using loopback::Request;
using loopback::Server;
using loopback::TestCa;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLimit = importer::kImportLimit;
constexpr const char* kDocument = "{\"info\":{\"name\":\"demo\"}}";
constexpr const char* kStatus404 =
    "Sunucu HTTP 404 döndürdü. Doğrudan erişilebilen bir dosya adresi kullanın; oturum açma "
    "gerektiren paylaşım bağlantıları desteklenmiyor.";

Reply redirect_to(const std::string& location) {
  return Reply::make(302, "Found", {{"location", location}});
}

// The paths every server of the redirect tests knows:
//   /hop/N          redirects to /hop/N-1; /hop/0 answers the document
//   /redirect?URL   redirects to URL
//   /collection.json redirects to /files/v2.json
//   anything else   answers the document
Reply route(const Request& request) {
  const std::string& target = request.target;
  // "/hop/3" leaves "3" after the five characters of the prefix and redirects to "/hop/2".
  // "/hop/0" is kept out so that the countdown ends at the document instead of going on to -1.
  if (target.starts_with("/hop/") && target != "/hop/0") {
    return redirect_to("/hop/" + std::to_string(std::stoi(target.substr(5)) - 1));
  }
  // Whatever follows the first "?" becomes the location as it stands, without decoding, so a test
  // can append a complete URL.
  if (target.starts_with("/redirect?")) return redirect_to(target.substr(10));
  if (target == "/collection.json") return redirect_to("/files/v2.json");
  return Reply::make(200, "OK", {{"content-type", "application/json"}}, kDocument);
}

// Frames a body in HTTP chunks of at most `piece` bytes, which must not be zero or the loop would
// not advance. "abcde" in pieces of 2 becomes chunks of 2, 2 and 1 bytes followed by the zero-size
// chunk that ends the body. An empty body gives that last chunk alone.
std::string chunked(const std::string& body, std::size_t piece) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    std::size_t size = std::min(piece, body.size() - at);
    char line[32];
    // Chunk sizes are hexadecimal on the wire: a piece of 1 << 20 bytes is announced as "100000".
    std::snprintf(line, sizeof line, "%zx\r\n", size);
    out += line;
    out.append(body, at, size);
    out += "\r\n";
  }
  return out + "0\r\n\r\n";
}

std::string gzipped(const std::string& text) {
  z_stream stream{};
  // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its own
  // zlib wrapper, which is what a "gzip" content encoding calls for.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can reach the
  // end of the stream without a loop that grows the buffer.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // The buffer was sized for the worst case; the unused tail must go, or it would be sent as stray
  // bytes after the gzip trailer.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A body that stops after the head: its first byte is held back for a minute.
Reply stalled_after_head(loopback::Headers headers) {
  Reply reply = Reply::make(200, "OK", std::move(headers), "{}");
  reply.chunk_size = 1;
  reply.chunk_pause = 60s;
  return reply;
}

// Shares one temporary directory and one certificate authority among all tests of the suite, since
// both are set up once and held in static members. Each test starts its own servers and reaches
// the code under test through download().
class DownloadImportTest : public ::testing::Test {
 protected:
  // The system's trust store, as OpenSSL reads it, is pointed at the test's own CA.
  static void SetUpTestSuite() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tolvane-import-XXXXXX";
    dir_ = new std::filesystem::path(::mkdtemp(pattern));
    // release() hands ownership to the static pointer, which TearDownTestSuite deletes. The
    // authority has to exist before the environment variable below can name its certificate file.
    ca_ = TestCa::create(*dir_ / "ca").release();
    ::setenv("SSL_CERT_FILE", ca_->ca_file().c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("SSL_CERT_FILE");
    // The authority goes before the directory that holds its files, and the path object goes last
    // because remove_all still reads it.
    delete ca_;
    std::filesystem::remove_all(*dir_);
    delete dir_;
  }

  // Fixes the size limit at kLimit for all tests; only the time-out test passes client settings
  // that differ from the defaults.
  static tolvane::Result<importer::ImportDocument> download(const std::string& address,
                                                            importer::ClientSettings client = {}) {
    return importer::download_import(address, kLimit, client);
  }

  static void expect_refused(const tolvane::Result<importer::ImportDocument>& outcome,
                             const std::string& message, const std::string& what) {
    // Keeps error() from being read on a success. An ASSERT in a helper leaves only the helper, so
    // the calling test carries on with its next case.
    ASSERT_FALSE(outcome.ok()) << what;
    EXPECT_EQ(outcome.error(), message) << what;
  }

  static inline std::filesystem::path* dir_ = nullptr;
  static inline TestCa* ca_ = nullptr;
};

TEST_F(DownloadImportTest, SendsOneGetWithTheAcceptHeaderAndNothingOfItsOwn) {
  auto server = Server::start(route);
  auto document = download(server->url("/api/collection.v1.json"));
  ASSERT_TRUE(document.ok()) << document.error();
  EXPECT_EQ(document->text, kDocument);
  EXPECT_EQ(document->filename, "collection.v1.json");

  // Exactly one request is expected, which also guards the index on the next line.
  ASSERT_EQ(server->requests().size(), 1u);
  const Request sent = server->requests()[0];
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(
      sent.header_values("accept"),
      std::vector<std::string>{"application/json, application/yaml, text/yaml, text/plain, */*"});
  // A list of allowed names, so that a header added by the HTTP client, such as a user agent,
  // fails the test without being named here. The comparison is case-sensitive.
  for (const auto& [name, value] : sent.headers) {
    EXPECT_TRUE(name == "Host" || name == "Accept" || name == "Accept-Encoding")
        << name << ": " << value;
  }
}

TEST_F(DownloadImportTest, GoesThroughTheProxyOfTheEnvironment) {
  auto proxy = Server::start(route);
  ::setenv("http_proxy", proxy->url("").c_str(), 1);
  // The ".invalid" top-level domain is reserved and does not resolve, so the download can succeed
  // only if the proxy is asked to fetch the address.
  auto document = download("http://import.invalid/specs/openapi.yaml");
  ::unsetenv("http_proxy");
  ASSERT_TRUE(document.ok()) << document.error();
  EXPECT_EQ(document->filename, "openapi.yaml");
  ASSERT_EQ(proxy->requests().size(), 1u);
  // A proxy receives the whole address as the request target, not just the path. route() sees no
  // known prefix in it and answers with the document.
  EXPECT_EQ(proxy->requests()[0].target, "http://import.invalid/specs/openapi.yaml");
}

TEST_F(DownloadImportTest, ChecksTheAddressBeforeConnecting) {
  auto server = Server::start(route);
  const std::string port = std::to_string(server->port());
  struct Case {
    std::string address;
    const char* refusal;  // null: downloaded
  };
  // The refused addresses with credentials, and the ftp one, name the port of the running server.
  // Had one of them been tried, the request count after the loop could show it. The first case
  // proves that white space around an address is dropped.
  const std::vector<Case> cases = {
      {"  \t" + server->url("/doc.json") + " \n", nullptr},
      {"ftp://127.0.0.1:" + port + "/doc.json", importer::kUnsupportedScheme},
      {"file:///etc/hosts", importer::kUnsupportedScheme},  // no host
      {"mailto:someone@example.com", importer::kUnsupportedScheme},
      {"http://user:pw@127.0.0.1:" + port + "/doc.json", importer::kCredentialsInAddress},
      {"http://user@127.0.0.1:" + port + "/doc.json", importer::kCredentialsInAddress},
      {"not an address", importer::kInvalidAddress},
      {"http://", importer::kInvalidAddress},
      {"", importer::kInvalidAddress},
  };
  for (const auto& c : cases) {
    auto outcome = download(c.address);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(outcome.ok()) << c.address << ": " << outcome.error();
      EXPECT_EQ(outcome->filename, "doc.json");
    } else {
      expect_refused(outcome, c.refusal, c.address);
    }
  }
  EXPECT_EQ(server->requests().size(), 1u);  // only the accepted address reached it
}

TEST_F(DownloadImportTest, FollowsAtMostFourRedirectsAndNeverBackToPlainHttp) {
  auto plain = Server::start(route);
  auto other = Server::start(route);
  auto secure = Server::start(route, ca_);
  const std::string with_credentials =
      "http://user:pw@127.0.0.1:" + std::to_string(other->port()) + "/doc.json";
  struct Case {
    std::string address;
    std::string filename;  // empty: refused as unreachable
    // How many requests the second server must see from this case alone. Zero for a refused
    // redirect shows that its target was not contacted.
    std::size_t other_requests;
  };
  // The file name comes from the address that finally answered, not from the one asked for:
  // "/hop/4" takes four redirects, ends at "/hop/0" and is named "0". "/hop/5" would need a fifth.
  // Going from plain to secure is followed, while the way back is refused.
  const std::vector<Case> cases = {
      {plain->url("/hop/4"), "0", 0},
      {plain->url("/hop/5"), "", 0},
      {plain->url("/collection.json"), "v2.json", 0},
      {plain->url("/redirect?" + other->url("/b.json")), "b.json", 1},            // another port
      {plain->url("/redirect?" + other->localhost_url("/c.json")), "c.json", 1},  // another host
      {plain->url("/redirect?" + secure->localhost_url("/secure.json")), "secure.json", 0},
      {secure->url("/redirect?" + other->url("/plain.json")), "", 0},
      {plain->url("/redirect?" + with_credentials), "", 0},
      {plain->url("/redirect?ftp://127.0.0.1/doc.json"), "", 0},
  };
  for (const auto& c : cases) {
    // The second server lives through all cases and its request list keeps growing, so each case
    // is judged by the difference.
    const std::size_t before = other->requests().size();
    auto outcome = download(c.address);
    if (c.filename.empty()) {
      expect_refused(outcome, importer::kUnreachable, c.address);
    } else {
      ASSERT_TRUE(outcome.ok()) << c.address << ": " << outcome.error();
      EXPECT_EQ(outcome->text, kDocument);
      EXPECT_EQ(outcome->filename, c.filename) << c.address;
    }
    EXPECT_EQ(other->requests().size() - before, c.other_requests) << c.address;
  }
  // The 5th redirect was refused without being requested: /hop/5 to /hop/1, not /hop/0.
  auto hops = plain->requests();
  // The single request counted here belongs to the "/hop/4" case, which was allowed to finish.
  EXPECT_EQ(std::count_if(hops.begin(), hops.end(),
                          [](const Request& r) { return r.target == "/hop/0"; }),
            1);
}

TEST_F(DownloadImportTest, ReportsWhatWentWrongWithTheAnswer) {
  auto server = Server::start([](const Request& request) {
    const std::string& target = request.target;
    if (target == "/missing") {
      // The body is a web page on purpose: the expected message is the one for the status, which
      // shows that the status is judged before the content.
      return Reply::make(404, "Not Found", {{"content-type", "text/html"}}, "<html>no</html>");
    }
    if (target == "/cut") {
      // One hundred bytes are announced and ten are sent before the connection closes. The ten
      // bytes must not pass for a complete document.
      Reply reply = Reply::raw("HTTP/1.1 200 OK\r\ncontent-length: 100\r\n\r\n0123456789");
      reply.close_after = true;
      return reply;
    }
    if (target == "/page") return Reply::make(200, "OK", {}, " \r\n\t<!DOCTYPE HTML>\n<html>");
    if (target == "/bom") return Reply::make(200, "OK", {}, "\xEF\xBB\xBF{\"a\":1}");
    if (target == "/yaml") return Reply::make(200, "OK", {}, "# Pet store\nopenapi: 3.0.3\n");
    if (target == "/blank") return Reply::make(200, "OK", {}, "\n  \n");
    // The byte FC is "ü" in Latin-1 but cannot occur in UTF-8, so the text is refused instead of
    // being converted.
    if (target == "/latin1") return Reply::make(200, "OK", {}, "{\"name\":\"G\xFCl\"}");
    if (target == "/dir/") return Reply::make(200, "OK", {}, "{}");
    return Reply::stall();
  });
  struct Case {
    std::string path;
    std::string result;  // the message, or for a document its text
    bool accepted;
    // The default lets the refused cases leave the name out; it is compared only for accepted
    // ones.
    std::string filename = {};
  };
  const std::vector<Case> cases = {
      {"/missing", kStatus404, false},
      {"/cut", importer::kNotCompleted, false},
      {"/page", importer::kWebPage, false},
      {"/blank", importer::kBlank, false},
      {"/latin1", importer::kNotUtf8, false},
      {"/bom", "\xEF\xBB\xBF{\"a\":1}", true, "bom"},
      {"/yaml", "# Pet store\nopenapi: 3.0.3\n", true, "yaml"},
      {"/dir/", "{}", true, "remote.json"},
  };
  for (const auto& c : cases) {
    auto outcome = download(server->url(c.path));
    if (!c.accepted) {
      expect_refused(outcome, c.result, c.path);
      continue;
    }
    ASSERT_TRUE(outcome.ok()) << c.path << ": " << outcome.error();
    EXPECT_EQ(outcome->text, c.result);
    EXPECT_EQ(outcome->filename, c.filename);
  }
}

TEST_F(DownloadImportTest, SendingFailuresTellTimeOutsFromUnreachableAddresses) {
  // This authority is not in the file that SSL_CERT_FILE names, so the certificate of the server
  // it backs cannot be verified.
  auto stranger = TestCa::create(*dir_ / "stranger");
  auto untrusted = Server::start(route, stranger.get());
  auto silent = Server::start([](const Request&) { return Reply::stall(); });
  std::uint16_t closed_port = 0;
  {
    // The server lives only in this block. Once it is destroyed nothing listens on its port, and
    // connecting there is refused.
    auto gone = Server::start(route);
    closed_port = gone->port();
  }
  expect_refused(download(untrusted->localhost_url("/doc.json")), importer::kUnreachable,
                 "untrusted certificate");
  expect_refused(download("http://127.0.0.1:" + std::to_string(closed_port) + "/"),
                 importer::kUnreachable, "refused connection");
  // Both times are well below the three seconds allowed further down, so the upper bound fails if
  // these settings are ignored in favour of longer ones.
  importer::ClientSettings quick{1s, 500ms};
  const auto started = Clock::now();
  expect_refused(download(silent->url("/doc.json"), quick), importer::kTimedOut, "no answer");
  EXPECT_LT(Clock::now() - started, 3s);
}

// Exactly the limit passes and one byte more fails, however the body is framed; a compressed
// body counts with its decoded size.
TEST_F(DownloadImportTest, HoldsTheSizeLimitForEveryFraming) {
  enum class Framing { Declared, Chunked, Gzip };
  struct Case {
    Framing framing;
    std::size_t size;
  };
  const std::vector<Case> cases = {
      {Framing::Declared, kLimit},    {Framing::Declared, kLimit + 1}, {Framing::Chunked, kLimit},
      {Framing::Chunked, kLimit + 1}, {Framing::Gzip, kLimit},         {Framing::Gzip, kLimit + 1},
  };
  for (const auto& c : cases) {
    // A run of one letter compresses to a tiny fraction of its size, so the gzip body one byte
    // over the limit is far below it on the wire. It can be refused only by counting decoded
    // bytes.
    const std::string body(c.size, 'a');
    const std::string encoded = c.framing == Framing::Chunked ? chunked(body, 1 << 20)
                                : c.framing == Framing::Gzip  ? gzipped(body)
                                                              : body;
    // The handler reads `c` and `encoded` by reference. The server is declared after them and is
    // therefore destroyed first, at the end of each round.
    auto server = Server::start([&](const Request&) {
      if (c.framing == Framing::Chunked) {
        return Reply::make(200, "OK", {{"transfer-encoding", "chunked"}}, encoded);
      }
      if (c.framing == Framing::Gzip) {
        return Reply::make(200, "OK", {{"content-encoding", "gzip"}}, encoded);
      }
      return Reply::make(200, "OK", {}, encoded);
    });
    const std::string what =
        std::to_string(static_cast<int>(c.framing)) + " framing, " + std::to_string(c.size);
    auto outcome = download(server->url("/big.json"));
    if (c.size <= kLimit) {
      ASSERT_TRUE(outcome.ok()) << what << ": " << outcome.error();
      EXPECT_EQ(outcome->text.size(), c.size) << what;
    } else {
      expect_refused(outcome, importer::kTooLarge, what);
    }
  }
}

TEST_F(DownloadImportTest, RefusesADeclaredOversizeBeforeReadingTheBody) {
  auto server = Server::start([](const Request&) {
    // The head announces one byte too many and the body is then held back for 60 seconds. An
    // answer within two seconds can only come from the declared length.
    return stalled_after_head({{"content-length", std::to_string(kLimit + 1)}});
  });
  const auto started = Clock::now();
  expect_refused(download(server->url("/huge.json")), importer::kTooLarge, "declared");
  EXPECT_LT(Clock::now() - started, 2s);
}

// A restart replaces the program by exec: a download in progress must not hand its connection
// over to the new program (or to a process the new one starts).
TEST_F(DownloadImportTest, ItsConnectionClosesWhenTheProgramIsReplaced) {
  // Declared before the server because the handler refers to both variables. The port is known
  // only after the start, and it is filled in before the download sends anything.
  std::uint16_t port = 0;
  std::map<int, bool> sockets;  // seen while the request was in flight
  auto server = Server::start([&](const Request& request) {
    // Runs while the client is still waiting for its reply, so its connection is open at that
    // moment. "/collection.json" redirects, so the handler runs twice and the map keeps what the
    // last request saw.
    sockets = loopback::client_sockets(port);
    return route(request);
  });
  port = server->port();
  auto document = download(server->url("/collection.json"));
  ASSERT_TRUE(document.ok()) << document.error();
  // With no socket found, the loop below would pass without having checked anything.
  ASSERT_FALSE(sockets.empty());
  for (const auto& [fd, close_on_exec] : sockets) EXPECT_TRUE(close_on_exec) << "descriptor " << fd;
}

}  // namespace
