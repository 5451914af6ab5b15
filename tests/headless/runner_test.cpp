// tolvane-http as its callers see it: a child process fed request lines on its standard input,
// answering loopback servers started by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "http_process.h"
#include "scratch_dir.h"
#include "support/loopback_server.h"
#include "support/path_swapper.h"

namespace {

using headlesstest::run_http;
using loopback::Reply;
using loopback::Request;

// These texts are compared with the program's output byte for byte, so rewording a message there
// means changing it here. Text for standard error carries its own line feed, while the others are
// placed inside a JSON reply.
const std::string kUsage = "Usage: tolvane-http [--allow-file PATH]\n";
const std::string kInvalidInput = "Geçersiz istek verisi.";
const std::string kNotChosen =
    "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.";
const std::string kNotFound = "Yükleme dosyası bulunamadı; tekrar seçin.";

// {<members>"input":{"method":"GET","url":<url>,"headers":[],"timeout":10<more>}}
std::string get_request(std::string_view members, std::string_view url,
                        std::string_view more = "") {
  // Nothing is escaped or checked: `members` must end with a comma and `more` must begin with one.
  // As `more` comes last, it can repeat a key such as "timeout" or "method", and the tests rely on
  // the later value winning.
  return "{" + std::string(members) + R"("input":{"method":"GET","url":")" + std::string(url) +
         R"(","headers":[],"timeout":10)" + std::string(more) + "}}";
}

// The same as one input line.
std::string get_line(std::string_view members, std::string_view url, std::string_view more = "") {
  return get_request(members, url, more) + "\n";
}

// `id` is inserted as JSON text, so a string id needs its quotes. The error comes first because
// replies have their keys in sorted order.
std::string error_line(std::string_view error, std::string_view id) {
  return R"({"error":")" + std::string(error) + R"(","id":)" + std::string(id) + "}\n";
}

// Elapsed times vary; everything else in a reply line is compared byte for byte.
std::string without_times(const std::string& out) {
  // Static, so the pattern is compiled once. Only the digits are replaced; a missing or misspelt
  // key still shows up as a difference.
  static const std::regex elapsed(R"("elapsedMs":[0-9]+)");
  return std::regex_replace(out, elapsed, R"("elapsedMs":0)");
}

std::unique_ptr<loopback::Server> text_server() {
  return loopback::Server::start([](const Request&) {
    return Reply::make(200, "OK", {{"content-type", "text/plain"}}, "ok");
  });
}

// The elapsed time is written as 0, so this only matches output that went through without_times.
// `path` must be the one requested, as the reply repeats the full URL.
std::string ok_response(const loopback::Server& server, std::string_view path) {
  return R"({"binary":false,"body":"ok","contentType":"text/plain","elapsedMs":0,)"
         R"("headers":[["content-type","text/plain"],["content-length","2"]],"size":2,)"
         R"("status":200,"statusText":"OK","truncated":false,"url":")" +
         server.url(path) + R"("})";
}

TEST(HttpCommandLine, RefusesAnythingButAllowFilePairsBeforeReadingInput) {
  auto server = text_server();
  headlesstest::ScratchDir dir;
  const std::string file = dir.write("upload.txt", "u");
  const std::string missing = (dir.path() / "missing.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The arguments are taken from left to right and the first problem decides: a lone option after
  // a good pair gives the usage text, but a missing file is reported before a later unknown option
  // is looked at.
  const Case cases[] = {
      {{"--allow-file"}, kUsage},
      {{"--allow-file", file, "--allow-file"}, kUsage},
      {{"--allow-file=" + file}, kUsage},
      {{"--ALLOW-FILE", file}, kUsage},
      {{"--help"}, kUsage},
      {{"-h"}, kUsage},
      {{file}, kUsage},
      {{"--allow-file", "\xFF"}, kUsage},  // arguments must be UTF-8 text
      {{"--allow-file", missing}, "Upload file not found\n"},
      {{"--allow-file", missing, "--help"}, "Upload file not found\n"},  // the first pair decides
      {{"--allow-file", file, "--allow-file", missing}, "Upload file not found\n"},
  };
  for (const auto& c : cases) {
    // A good request is waiting on standard input in each case, so the empty output and the silent
    // server prove that the arguments were judged first.
    auto run = run_http(c.args, get_line(R"("id":1,)", server->url("/")));
    EXPECT_EQ(run.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(run.out, "") << testing::PrintToString(c.args);
  }
  EXPECT_TRUE(server->requests().empty());
}

// No input at all is a normal end, unlike an empty line, which is treated as broken JSON.
TEST(HttpRunner, EmptyInputEndsQuietly) {
  auto run = run_http({}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(HttpRunner, AnswersEveryLineInOrderAndGoesOnAfterFailures) {
  auto server = text_server();
  const std::string url = server->url("/");
  std::string input;
  auto add = [&](const std::string& line) { input += line + "\n"; };
  // The first four are valid JSON but no request objects, so their replies have a null id. The
  // fifth has an id but no input, and its reply keeps the id.
  for (const char* line : {"42", "[1,2]", "\"text\"", "null", R"({"id":7})"}) add(line);
  // The id comes back with its keys sorted at every depth, while the array keeps its order and the
  // numbers their spelling: 1.50 does not become 1.5, and -0 keeps its sign.
  add(R"({"id":{"z":[1,{"b":2,"a":1}],"a":1.50,"e":-0},"input":5})");
  // Of two equal keys the last one counts: the reply has id 2, and the timeout of 0 replaces the
  // 10 written by the helper. It lies just below the allowed range, as 301 in the next line lies
  // just above.
  add(get_request(R"("id":1,"id":2,)", url, R"(,"timeout":0)"));
  add(get_request(R"("id":3,)", url, R"(,"timeout":301)"));
  add(get_request(R"("id":4,)", "/relative"));
  // Two faults in one line, no method and a timeout given as text. The line after it has a header
  // with a name but no value. Both are refused as invalid input, each under its own id.
  add(R"({"id":5,"input":{"url":"x","headers":[],"timeout":"5"}})");
  add(R"({"id":6,"input":{"method":"GET","url":"x","headers":[["a"]],"timeout":5}})");
  // The input may also be a list, with its values told apart by position. A scope that is not text
  // and a member that is not known do not spoil the request.
  add(R"({"id":8,"scope":5,"unknown":[1],"input":["GET",")" + server->url("/array") +
      "\",[],null,5]}\r");  // ended by a carriage return and a line feed
  // The value to redact is the very text of the body, and the expected reply still shows "ok": the
  // redaction list does not alter the response.
  add(get_request(R"("id":"last",)", server->url("/last"), R"(,"redactValues":["ok"])"));
  input.pop_back();  // the last line without its line feed
  auto run = run_http({}, input);

  // One reply for each line and in the same order, so a failed line neither stops the run nor
  // shifts the replies after it.
  const std::string expected =
      error_line(kInvalidInput, "null") + error_line(kInvalidInput, "null") +
      error_line(kInvalidInput, "null") + error_line(kInvalidInput, "null") +
      error_line(kInvalidInput, "7") +
      error_line(kInvalidInput, R"({"a":1.50,"e":-0,"z":[1,{"a":1,"b":2}]})") +
      error_line("Zaman aşımı 1–300 saniye olmalı.", "2") +
      error_line("Zaman aşımı 1–300 saniye olmalı.", "3") + error_line("Geçersiz URL.", "4") +
      error_line(kInvalidInput, "5") + error_line(kInvalidInput, "6") + R"({"id":8,"response":)" +
      ok_response(*server, "/array") + "}\n" + R"({"id":"last","response":)" +
      ok_response(*server, "/last") + "}\n";
  EXPECT_EQ(without_times(run.out), expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // The refused requests sent nothing; only the last two lines led to an exchange.
  ASSERT_EQ(server->requests().size(), 2u);
  EXPECT_EQ(server->requests()[0].target, "/array");
}

TEST(HttpRunner, ALineItCannotTakeEndsTheRun) {
  struct Case {
    std::string bad_line;
    std::string err;
  };
  // Unlike a well-formed value of the wrong shape, text that is not exactly one JSON value leaves
  // the program unable to go on. Blank lines count as such text too.
  const Case cases[] = {
      {"\n", "Invalid JSON request\n"},          {"  \r\n", "Invalid JSON request\n"},
      {"{} {}\n", "Invalid JSON request\n"},     {"{}x\n", "Invalid JSON request\n"},
      {"{\"id\":1\n", "Invalid JSON request\n"}, {"\"\xFF\"\n", ""},  // not UTF-8: silently
  };
  for (const auto& c : cases) {
    // The bad line stands between two good ones. One reply in the output shows that the first was
    // answered before the failure and that the last was not taken up.
    auto run = run_http({}, "42\n" + c.bad_line + "42\n");
    EXPECT_EQ(run.out, error_line(kInvalidInput, "null")) << testing::PrintToString(c.bad_line);
    EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.bad_line);
    // Ending early because of a bad line is still a normal exit, so a caller has to count the
    // replies to notice it.
    EXPECT_EQ(run.status, 0) << testing::PrintToString(c.bad_line);
  }
}

TEST(HttpRunner, TakesLinesUpToThirtyMillionBytes) {
  // `length` leaves out the line feed. For id 1 the head has 15 characters and the closing quote
  // and brace 2, so 29,999,983 fillers make exactly 30,000,000 bytes.
  auto padded = [](int id, std::size_t length) {
    std::string head = R"({"id":)" + std::to_string(id) + R"(,"pad":")";
    return head + std::string(length - head.size() - 2, 'x') + "\"}\n";
  };
  // The first line is exactly at the limit and gets a normal reply; the second is one byte over
  // and ends the run, so the third goes unanswered.
  auto run = run_http({}, padded(1, 30'000'000) + padded(2, 30'000'001) + "42\n");
  EXPECT_EQ(run.out, error_line(kInvalidInput, "1"));
  EXPECT_EQ(run.err, "Request too large\n");
  EXPECT_EQ(run.status, 0);
}

TEST(HttpRunner, WritesResponsesWithSortedKeysAndBinaryBodiesInBase64) {
  auto server = loopback::Server::start([](const Request& request) {
    if (request.target == "/bin") {
      // The length is passed along because the body begins with a zero byte, which would end a
      // plain C string. The three bytes 00 01 FF make the four Base64 characters "AAH/".
      return Reply::make(200, "OK", {{"Content-Type", "application/octet-stream"}},
                         std::string("\0\1\xFF", 3));
    }
    // Several rules meet in this reply. The status text comes from the code 404 and not from
    // "Nope". Both "x-b" values stand together where the name first occurred, and a header value
    // outside ASCII is shown as "[binary]". The size is 4 because the "ü" of the three-letter body
    // takes two bytes.
    return Reply::make(404, "Nope", {{"X-B", "1"}, {"x-a", "\xC3\xA7"}, {"x-b", "2"}},
                       "g\xC3\xBCl");
  });
  auto run = run_http({}, get_line(R"("id":"b",)", server->url("/bin")) +
                              get_line(R"("id":"t",)", server->url("/text")));
  const std::string expected =
      R"({"id":"b","response":{"binary":true,"body":"","bodyBase64":"AAH/",)"
      R"("contentType":"application/octet-stream","elapsedMs":0,"headers":[["content-type",)"
      R"("application/octet-stream"],["content-length","3"]],"size":3,"status":200,)"
      R"("statusText":"OK","truncated":false,"url":")" +
      server->url("/bin") +
      R"("}})"
      "\n" +
      R"({"id":"t","response":{"binary":false,"body":"gül","contentType":"","elapsedMs":0,)"
      R"("headers":[["x-b","1"],["x-b","2"],["x-a","[binary]"],["content-length","4"]],"size":4,)"
      R"("status":404,"statusText":"Not Found","truncated":false,"url":")" +
      server->url("/text") +
      R"("}})"
      "\n";
  EXPECT_EQ(without_times(run.out), expected);
  EXPECT_EQ(run.status, 0);
}

TEST(HttpRunner, KeepsOneCookieJarPerScopeForSessionRequestsOnly) {
  auto server = loopback::Server::start([](const Request& request) {
    if (request.target.starts_with("/set/")) {
      // Cutting off the five characters of "/set/" leaves the cookie's name, so each step can be
      // recognised by the cookie it set.
      return Reply::make(200, "OK", {{"set-cookie", request.target.substr(5) + "=1; Path=/"}});
    }
    return Reply::make(200, "OK");
  });
  const std::string session = R"(,"cookieMode":"session")";
  struct Step {
    std::string members;
    std::string path;
    std::string mode;
    std::vector<std::string> cookies_sent;
  };
  // The steps run in one process and build on each other. Only the exact word "session" uses the
  // jar; "off", a capital letter or no mode at all neither stores nor sends cookies. A scope that
  // is not text and a missing scope both mean "default", which is why the cookie "d1" comes back
  // there.
  const std::vector<Step> steps = {
      {R"("scope":"a",)", "/set/a1", session, {}},
      {R"("scope":"a",)", "/set/off1", R"(,"cookieMode":"off")", {}},
      {R"("scope":"a",)", "/set/cap1", R"(,"cookieMode":"Session")", {}},
      {R"("scope":"a",)", "/read", "", {}},
      {R"("scope":"a",)", "/read", R"(,"cookieMode":"Session")", {}},
      {R"("scope":"a",)", "/read", session, {"a1=1"}},
      {R"("scope":"b",)", "/read", session, {}},
      {R"("scope":5,)", "/set/d1", session, {}},
      {"", "/read", session, {"d1=1"}},
      {R"("scope":"",)", "/read", session, {}},
      {R"("scope":"default",)", "/read", session, {"d1=1"}},
  };
  std::string input;
  for (const auto& step : steps) input += get_line(step.members, server->url(step.path), step.mode);
  auto run = run_http({}, input);
  EXPECT_EQ(run.status, 0);
  // One reply line for each step; together with the next check this shows that no step failed, so
  // every request must have reached the server.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), std::ssize(steps));
  EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Requests are handled one after the other, so the position in the server's list is the step's
    // number.
    EXPECT_EQ(requests[i].header_values("cookie"), steps[i].cookies_sent) << "step " << i;
  }
}

TEST(HttpRunner, ReusesItsConnectionsAcrossRequests) {
  auto server = text_server();
  std::string input;
  for (int i = 0; i < 3; ++i) input += get_line("", server->url("/"));
  auto run = run_http({}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(server->requests().size(), 3u);
  // Three requests over one connection: the program must read each response to its end and keep
  // the connection for the next line.
  EXPECT_EQ(server->connections(), 1u);
}

class HttpUploadTest : public testing::Test {
 protected:
  HttpUploadTest() {
    data_ = dir_.write("data.bin", "file-bytes");
    secret_ = dir_.write("secret.txt", "secret-bytes");
    link_ = (dir_.path() / "link.bin").string();
    std::filesystem::create_symlink(data_, link_);
    // The directory has to exist for a path through "sub/.." to resolve, although nothing is put
    // in it.
    std::filesystem::create_directory(dir_.path() / "sub");
  }

  static std::string file_body(const std::string& path) {
    // Added after the helper's own "GET", so this later method is the one that counts.
    return R"(,"method":"PUT","filePath":")" + path + "\"";
  }
  // The path is inserted without escaping, so it must not contain quotes or backslashes.
  static std::string part(const std::string& path, bool enabled = true) {
    return R"({"key":"f","value":"","type":"file","path":")" + path + R"(","enabled":)" +
           (enabled ? "true" : "false") + "}";
  }

  headlesstest::ScratchDir dir_;
  std::string data_, secret_, link_;
  std::unique_ptr<loopback::Server> server_ = text_server();
};

TEST_F(HttpUploadTest, SendsOnlyFilesAllowedOnTheCommandLine) {
  const std::string url = server_->url("/");
  // The same file by a different spelling. The command line names it through the link, so only a
  // comparison of the files themselves, not of their paths, lets it through.
  const std::string dotted = (dir_.path() / "sub" / ".." / "data.bin").string();
  const std::string missing = (dir_.path() / "missing.bin").string();
  // Two requests that may go out and three that may not. The second also names the forbidden file,
  // but in a disabled part, which must neither be sent nor cause a refusal. The file that is
  // missing gets its own message instead of the one about choosing.
  const std::string input = get_line(R"("id":1,)", url, file_body(dotted)) +
                            get_line(R"("id":2,)", url,
                                     R"(,"method":"POST","multipart":[)" + part(data_) + "," +
                                         part(secret_, false) + "]") +
                            get_line(R"("id":3,)", url, file_body(secret_)) +
                            get_line(R"("id":4,)", url, file_body(missing)) +
                            get_line(R"("id":5,)", url, R"(,"multipart":[)" + part(secret_) + "]");
  // Naming the same file twice is accepted; the pair is given through the link both times, while
  // the requests use other paths to its target.
  auto run = run_http({"--allow-file", link_, "--allow-file", link_}, input);
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.out);
  std::vector<std::string> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(line + "\n");
  // Checked before the replies are used by position, since a missing line would make the accesses
  // below run past the end.
  ASSERT_EQ(replies.size(), 5u) << run.out;
  EXPECT_TRUE(replies[0].starts_with(R"({"id":1,"response":{)")) << replies[0];
  EXPECT_TRUE(replies[1].starts_with(R"({"id":2,"response":{)")) << replies[1];
  EXPECT_EQ(replies[2], error_line(kNotChosen, "3"));
  EXPECT_EQ(replies[3], error_line(kNotFound, "4"));
  EXPECT_EQ(replies[4], error_line(kNotChosen, "5"));

  auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "file-bytes");
  EXPECT_NE(requests[1].body.find("file-bytes"), std::string::npos);
  // The disabled part must leave no trace in the body that was sent.
  EXPECT_EQ(requests[1].body.find("secret-bytes"), std::string::npos);
}

TEST_F(HttpUploadTest, WithoutAllowedFilesEveryFileIsRefused) {
  const std::string url = server_->url("/");
  // Without any allowed file both ways of uploading are refused, but the third request shows that
  // the run goes on and that requests without files are unaffected.
  auto run = run_http({}, get_line(R"("id":1,)", url, file_body(data_)) +
                              get_line(R"("id":2,)", url, R"(,"multipart":[)" + part(data_) + "]") +
                              get_line(R"("id":3,)", url));
  EXPECT_EQ(without_times(run.out), error_line(kNotChosen, "1") + error_line(kNotChosen, "2") +
                                        R"({"id":3,"response":)" + ok_response(*server_, "/") +
                                        "}\n");
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(HttpUploadTest, ALinkSwappedWhileRequestsRunSendsOnlyTheAllowedFile) {
  const auto choice = dir_.path() / "choice";
  // The path changes between the two links while the child is working, so the file may differ
  // between two looks at the same path. Only a program that judges and reads one opened file gives
  // consistent results.
  loopback::PathSwapper swapper(choice, {loopback::PathSwapper::symlink_to(data_),
                                         loopback::PathSwapper::symlink_to(secret_)});
  const std::string url = server_->url("/");
  std::string input;
  const int lines = 600;
  // Even lines send the path as the whole body and odd lines as a part, so both ways of uploading
  // meet the swapping.
  for (int i = 0; i < lines; ++i) {
    const std::string id = "\"id\":" + std::to_string(i) + ",";
    input +=
        get_line(id, url,
                 i % 2 == 0 ? file_body(choice.string())
                            : R"(,"method":"POST","multipart":[)" + part(choice.string()) + "]");
  }
  auto run = run_http({"--allow-file", data_}, input);
  EXPECT_EQ(run.status, 0);
  std::istringstream replies(run.out);
  int answered = 0;
  int sent = 0;
  // How many requests succeed depends on timing, so nothing is expected of a single line except
  // that it is either a response or the refusal, under the id that is next in order.
  for (std::string line; std::getline(replies, line); ++answered) {
    const std::string id = "{\"id\":" + std::to_string(answered) + ",";
    if (line.starts_with(id + "\"response\":{")) {
      ++sent;
    } else {
      EXPECT_EQ(line + "\n", error_line(kNotChosen, std::to_string(answered)));
    }
  }
  EXPECT_EQ(answered, lines);
  auto requests = server_->requests();
  // Each reported success stands for exactly one request at the server, so a refused upload did
  // not send a request first and fail later.
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(sent));
  // Without this the test would also pass if every request had been refused and no file had been
  // sent at all.
  EXPECT_GT(sent, 0);
  for (const auto& request : requests) {
    // Even one body with the forbidden text is a leak, so the test stops there; the next check
    // makes sure that the allowed content really arrived and not an empty body.
    ASSERT_EQ(request.body.find("secret-bytes"), std::string::npos);
    EXPECT_NE(request.body.find("file-bytes"), std::string::npos);
  }
}

TEST(HttpRunner, StopsAtOnceWhenItsRepliesCannotBeWritten) {
  // With the reading end closed before the start, the very first reply cannot be written.
  auto run = run_http({}, "42\n42\n", {.close_stdout = true});
  // Unlike a bad input line, which still gives 0, lost output has a status of its own, so a caller
  // can tell that replies are missing.
  EXPECT_EQ(run.status, 101);
  // Only the beginning is compared, because the reason after the colon is left open here.
  EXPECT_TRUE(run.err.starts_with("Cannot write the reply to standard output: ")) << run.err;
}

}  // namespace
