// send_request, cancel_request and reset_cookies through the dispatcher, against loopback servers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "../headless/scratch_dir.h"
#include "app/send_commands.h"
#include "dispatch_fixture.h"
#include "json/reader.h"
#include "support/loopback_server.h"
#include "support/path_swapper.h"

namespace {

using loopback::Reply;
using loopback::Request;
using namespace std::chrono_literals;

// `extra` goes in just before the closing brace, so it has to begin with a comma, as in
// ,"cookieMode":"session". The url is inserted as it is, without JSON escaping.
std::string input_json(const std::string& url, int timeout = 10, const std::string& extra = "") {
  return R"({"method":"GET","url":")" + url + R"(","headers":[],"timeout":)" +
         std::to_string(timeout) + extra + "}";
}

class SendTest : public ::testing::Test {
 protected:
  SendTest() : dispatcher(state, app::send_bodies(runtime), tasks.spawn()) {}

  // Dispatches a call; its answer is collected in `answers`.
  void dispatch(const std::string& name, const std::string& args) {
    auto parsed = json::parse(args);
    ASSERT_TRUE(parsed.ok()) << args;
    shell::Call call{name, *parsed, answers.reply(name)};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
  }

  // Takes the next answer to arrive, whichever call it belongs to, so it fits where no earlier
  // dispatch is still unanswered.
  Answer send(const std::string& args) {
    dispatch("send_request", args);
    return answers.wait_one(15s);
  }

  // Reads the shared request table under its lock. False can also mean that lock() gave nothing.
  bool registered(const std::string& id) {
    auto requests = state.requests.lock();
    return requests && (*requests)->count(id) > 0;
  }

  // Answers and state outlive the runtime: a send still running at the end is dropped with it.
  Answers answers;
  app::State state;
  app::SendRuntime runtime;
  TaskThreads tasks;
  app::Dispatcher dispatcher;
};

TEST_F(SendTest, AnswersTheResponseInDeclarationOrderAndForgetsTheId) {
  auto server = loopback::Server::start([](const Request&) {
    return Reply::make(200, "OK", {{"content-type", "text/plain"}}, "hi");
  });
  Answer answer = send(R"({"id":"a","input":)" + input_json(server->url()) + "}");
  ASSERT_TRUE(answer.ok) << answer.text;
  // The raw text is compared from its start, so the check fixes the order of the members as well
  // as their values.
  EXPECT_TRUE(answer.text.starts_with(R"({"status":200,"statusText":"OK","headers":)"))
      << answer.text;
  EXPECT_NE(answer.text.find(R"("body":"hi")"), std::string::npos);
  EXPECT_FALSE(registered("a"));
}

TEST_F(SendTest, CancelEndsTheSendAtOnceAndReachesOnlyTheLatestOfOneId) {
  auto server = loopback::Server::start([](const Request&) { return Reply::stall(); });
  dispatch("send_request", R"({"id":"x","input":)" + input_json(server->url(), 60) + "}");
  dispatch("send_request", R"({"id":"x","input":)" + input_json(server->url(), 3) + "}");
  // Both requests have to be held by the server first; a cancel sent earlier could come before the
  // second send took over the id.
  ASSERT_TRUE(server->wait_for_requests(2, 5s));
  const auto cancelled_at = std::chrono::steady_clock::now();
  dispatch("cancel_request", R"({"id":"x"})");
  Answer cancel = answers.wait_one();
  EXPECT_EQ(cancel.text, "null");
  // A missed cancel would show here as another text: the later send's own 3 s timer would fire
  // within the 5 s wait and answer kOwnTimeout instead of kCancelled.
  Answer later = answers.wait_one(5s);
  EXPECT_FALSE(later.ok);
  EXPECT_EQ(later.text, app::kCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 1s);
  // The earlier send under the same id can no longer be cancelled; its own 60 s timer is far
  // off, so nothing else answers meanwhile.
  dispatch("cancel_request", R"({"id":"x"})");
  EXPECT_EQ(answers.wait_one().text, "null");
  EXPECT_FALSE(registered("x"));  // the finished later send removed the id's entry
}

TEST_F(SendTest, TheOwnTimerEndsAStalledSendWithoutATag) {
  auto server = loopback::Server::start([](const Request&) { return Reply::stall(); });
  // The 1 s timer fires well inside the 15 s of send(). The text is compared whole, so nothing may
  // stand before or after the message.
  Answer answer = send(R"({"id":"t","input":)" + input_json(server->url(), 1) + "}");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, app::kOwnTimeout);
}

TEST_F(SendTest, RefusedUploadsLeaveNoRegistration) {
  // The path was not added to state.allowed_files, so the upload is refused whether or not the
  // file exists.
  Answer answer =
      send(R"({"id":"u","input":)" +
           input_json("http://127.0.0.1:1/", 5, R"(,"filePath":"/etc/hostname")") + "}");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text,
            "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.");
  EXPECT_FALSE(registered("u"));
}

TEST_F(SendTest, SessionCookiesLiveInTheScopeUntilReset) {
  auto server = loopback::Server::start([](const Request& r) {
    if (r.target == "/set") return Reply::make(200, "OK", {{"set-cookie", "sid=1; Path=/"}});
    return Reply::make(200, "OK");
  });
  const std::string session = R"(,"cookieMode":"session")";
  const std::string context =
      R"(,"context":{"collectionId":"c","requestId":"r","name":"n","environmentId":null})";
  // Looks at the last request the server received, so it has to be called after the send in
  // question was answered and before the next one.
  auto cookies = [&] { return server->requests().back().header_values("cookie"); };

  ASSERT_TRUE(
      send(R"({"id":"1","input":)" + input_json(server->url("/set"), 5, session) + context + "}")
          .ok);
  ASSERT_TRUE(
      send(R"({"id":"2","input":)" + input_json(server->url("/read"), 5, session) + context + "}")
          .ok);
  EXPECT_EQ(cookies(), std::vector<std::string>{"sid=1"});
  {
    auto sessions = state.sessions.lock();
    ASSERT_TRUE(sessions.has_value());
    // The scope key joins the collection id with the environment: "c" and a null environmentId
    // give c:base, the same key that reset_cookies takes below.
    EXPECT_EQ((*sessions)->count("c:base"), 1u);
  }
  // "Session" with a capital letter is not the session mode: no jar.
  ASSERT_TRUE(send(R"({"id":"3","input":)" +
                   input_json(server->url("/read"), 5, R"(,"cookieMode":"Session")") + context +
                   "}")
                  .ok);
  EXPECT_TRUE(cookies().empty());

  dispatch("reset_cookies", R"({"scope":"c:base"})");
  EXPECT_EQ(answers.wait_one().text, "null");
  // The same read as id 2, which did send sid=1, so the missing cookie here comes from the reset.
  ASSERT_TRUE(
      send(R"({"id":"4","input":)" + input_json(server->url("/read"), 5, session) + context + "}")
          .ok);
  EXPECT_TRUE(cookies().empty());
  dispatch("reset_cookies", R"({"scope":"never-used"})");
  EXPECT_EQ(answers.wait_one().text, "null");
}

TEST_F(SendTest, AFailedHistoryRecordTravelsWithTheOutcome) {
  // Without a running application there is no data directory, so every record fails.
  auto server = loopback::Server::start([](const Request&) { return Reply::make(200, "OK"); });
  const std::string context = R"(,"context":{"collectionId":"c","requestId":"r","name":"n"})";
  Answer response = send(R"({"id":"h","input":)" + input_json(server->url()) + context + "}");
  ASSERT_TRUE(response.ok) << response.text;
  EXPECT_NE(response.text.find(R"("historyWarning":")"), std::string::npos) << response.text;

  // A timeout of 0 is outside the accepted 1 to 300 seconds, so the send ends in an error. With no
  // response to carry a historyWarning member, the history note is appended to the error text.
  Answer error = send(R"({"id":"e","input":)" + input_json(server->url(), 0) + context + "}");
  EXPECT_FALSE(error.ok);
  EXPECT_TRUE(error.text.starts_with(std::string("Zaman aşımı 1–300 saniye olmalı.") +
                                     app::kHistoryNotRecorded))
      << error.text;
}

// A chosen file goes out; while a link flips between it and another file, nothing of the other
// file does, and a send that loses the race is refused like a file never chosen.
TEST_F(SendTest, SendsOnlyChosenFilesWhileTheirPathChanges) {
  auto server = loopback::Server::start([](const Request&) { return Reply::make(200, "OK"); });
  headlesstest::ScratchDir dir;
  // Different contents let the bodies recorded by the server tell which file was read.
  const std::string chosen = dir.write("chosen.bin", "chosen-bytes");
  const std::string secret = dir.write("secret.bin", "SECRET-bytes");
  // The path is registered in canonical form, with links resolved, since the scratch directory may
  // itself be reached through a link.
  ASSERT_TRUE(state.allowed_files.add(std::filesystem::canonical(chosen).string()).ok());
  const auto choice = dir.path() / "choice";
  auto upload = [&](const std::string& path) {
    return send(R"({"id":"f","input":)" +
                input_json(server->url(), 10, R"(,"method":"PUT","filePath":")" + path + "\"") +
                "}");
  };
  Answer direct = upload(chosen);
  ASSERT_TRUE(direct.ok) << direct.text;
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].body, "chosen-bytes");

  // Only chosen.bin is in allowed_files, so a send that resolves the link to secret.bin has to be
  // refused. One that checked the first target and read the second would show up in the bodies
  // compared below.
  loopback::PathSwapper swapper(choice, {loopback::PathSwapper::symlink_to(chosen),
                                         loopback::PathSwapper::symlink_to(secret)});
  for (int i = 0; i < 300; ++i) {
    Answer answer = upload(choice.string());
    // Either outcome is accepted on each try, since the link may point to either file at that
    // moment; a failure with another message is not.
    if (!answer.ok) {
      ASSERT_EQ(answer.text,
                "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.");
    }
  }
  for (const auto& request : server->requests()) ASSERT_EQ(request.body, "chosen-bytes");
}

}  // namespace
