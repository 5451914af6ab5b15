// fetch_import_document through the dispatcher: the reply's shape, rejections, and the deadline
// that runs from the moment the call begins.
#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <chrono>
#include <thread>

#include "app/import_commands.h"
#include "dispatch_fixture.h"
#include "json/reader.h"
#include "support/loopback_server.h"

namespace {

using loopback::Reply;
using loopback::Request;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTimedOut = "İndirme zaman aşımına uğradı.";

// Runs the command as the application does: the dispatcher takes a call, the download goes to
// `blocking`, and the reply arrives in `answers`. The dispatcher is declared last because it is
// built from the members above it.
class FetchCommandTest : public ::testing::Test {
 protected:
  // A short deadline stands in for the product's 30 seconds.
  FetchCommandTest()
      : dispatcher(state, app::import_bodies(blocking, app::ImportTiming{1s, {}}), tasks.spawn()) {}
  // Waits for the work still in the pool before the members are destroyed, so no job outlives the
  // state it may use.
  ~FetchCommandTest() override { blocking.join(); }

  // handle() reports only that the command was taken. The outcome comes later through `answers`,
  // and the ten-second wait is far longer than the one-second deadline.
  Answer fetch(const std::string& address) {
    json::Object args;
    args.set("url", address);
    shell::Call call{"fetch_import_document", json::Value(std::move(args)),
                     answers.reply("fetch_import_document")};
    EXPECT_TRUE(dispatcher.handle(nullptr, call));
    return answers.wait_one(10s);
  }

  Answers answers;
  app::State state;
  asio::thread_pool blocking{1};
  TaskThreads tasks;
  app::Dispatcher dispatcher;
};

TEST_F(FetchCommandTest, AnswersTextThenFilename) {
  auto server = loopback::Server::start(
      [](const Request&) { return Reply::make(200, "OK", {}, "{\"name\":\"Gül \\\"x\\\"\"}\n"); });
  Answer answer = fetch(server->url("/files/v2.json"));
  ASSERT_TRUE(answer.ok) << answer.text;
  // The document is itself JSON, so its quotes are escaped once more: \" in the body becomes \\\"
  // in the reply, and its final line break becomes \n.
  EXPECT_EQ(
      answer.text,
      "{\"text\":\"{\\\"name\\\":\\\"Gül \\\\\\\"x\\\\\\\"\\\"}\\n\",\"filename\":\"v2.json\"}");
}

TEST_F(FetchCommandTest, RejectsWithTheMessageAlone) {
  Answer answer = fetch("ftp://127.0.0.1/doc.json");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Yalnızca HTTP ve HTTPS adresleri desteklenir.");
}

TEST_F(FetchCommandTest, EndsAtTheDeadlineWhenTheBodyStalls) {
  auto server = loopback::Server::start([](const Request&) {
    Reply reply = Reply::make(200, "OK", {}, "{\"a\":1}");
    reply.chunk_size = 1;
    reply.chunk_pause = 60s;
    return reply;
  });
  const auto started = Clock::now();
  Answer answer = fetch(server->url("/slow.json"));
  const auto took = Clock::now() - started;
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, kTimedOut);
  // The lower bound, slightly under the one-second deadline, shows that the call waited and did
  // not fail at once for another reason.
  EXPECT_GE(took, 900ms);
  EXPECT_LT(took, 3s);
}

TEST_F(FetchCommandTest, TheDeadlineRunsWhileTheDownloadWaitsForAThread) {
  auto server =
      loopback::Server::start([](const Request&) { return Reply::make(200, "OK", {}, "{}"); });
  // Posted before the call, so the download stays queued for three seconds. An answer within 2.5
  // seconds can come only from a deadline that was already running.
  asio::post(blocking, [] { std::this_thread::sleep_for(3s); });  // the only thread is busy
  const auto started = Clock::now();
  Answer answer = fetch(server->url("/doc.json"));
  EXPECT_EQ(answer.text, kTimedOut);
  EXPECT_LT(Clock::now() - started, 2500ms);
}

}  // namespace
