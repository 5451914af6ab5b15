/*
 * Drives the update service through the calls a page would make, against a loopback release
 * server. A check hands out a resource id, rid, which download, install and close then name; a
 * fresh service gives its first update rid 1, and the tests rely on that. call() turns the reply
 * callback into a blocking wait, while events are recorded under a mutex because they may arrive
 * on another thread. The target file is read back to show whether an install took place.
 */
#include "shell/updater/service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "shell/updater/failure.h"
#include "updater/release_fixture.h"

namespace {

using namespace std::chrono_literals;
using updater::Failure;
using updater::message;

// The update service as the shell runs it, with the page's side played by the test: calls go in
// as they would from the page, answers and events are recorded.
class ServiceTest : public updatertest::ReleaseFixture {
 protected:
  std::unique_ptr<updater::Service> start(updater::Settings settings) {
    // The event callback captures the fixture, so a service must be gone before the fixture is.
    // Tests keep it in a local variable, which is destroyed first.
    return std::make_unique<updater::Service>(
        std::move(settings), [this](std::string_view event, const json::Value& payload) {
          std::lock_guard lock(mutex_);
          events_.push_back(std::string(event) + " " + json::write_compact(payload));
        });
  }
  std::unique_ptr<updater::Service> start() { return start(release_.settings(signer_, target_)); }

  // Calls `name` with `args` (JSON text) and waits for the answer.
  shell::Reply::Answer call(updater::Service& service, const std::string& name,
                            const std::string& args = "{}") {
    // The promise is shared with the reply closure because the answer may come after handle() has
    // returned. It takes one value: a second answer to the same call would throw from set_value.
    auto answered = std::make_shared<std::promise<shell::Reply::Answer>>();
    auto answer = answered->get_future();
    shell::Call c{name, *json::parse(args), shell::Reply(name, [answered](shell::Reply::Answer a) {
                    answered->set_value(std::move(a));
                  })};
    // True means the service took the call, even if the answer is an error, so refused calls pass
    // here as well.
    EXPECT_TRUE(service.handle(c)) << name;
    EXPECT_EQ(answer.wait_for(10s), std::future_status::ready) << name;
    return answer.get();
  }

  // Returns a copy made under the lock, so a test can walk through it while the service may still
  // be adding events.
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::mutex mutex_;
  std::vector<std::string> events_;
};

TEST_F(ServiceTest, ChecksDownloadsWithEventsInstallsAndReleases) {
  const std::string package(40'000, 'n');
  release_.offer("1.9.1", package, signer_);
  // Replaces only the package route that offer() set up. The bytes are the same, so the manifest's
  // signature still matches, but the body now goes out in pieces with pauses.
  loopback::Reply pieces = loopback::Reply::make(200, "OK", {}, package);
  pieces.chunk_size = 16'000;
  pieces.chunk_pause = 2ms;
  release_.route("/package", pieces);
  auto service = start();

  auto found = call(*service, "plugin:updater|check", R"({"timeout":20000})");
  ASSERT_TRUE(found.ok) << found.text;
  EXPECT_EQ(found.text,
            R"({"currentVersion":"1.9.0","date":"2025-01-31T12:00:00Z","notes":"Faster sends",)"
            R"("rid":1,"version":"1.9.1"})");

  auto downloaded = call(*service, "plugin:updater|download", R"({"rid":1})");
  ASSERT_TRUE(downloaded.ok) << downloaded.text;
  EXPECT_EQ(downloaded.text, "null");
  const auto sent = events();
  // Started, at least one Progress and Finished. This must hold before front() and back() are used
  // and before the loop skips both ends.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front(),
            R"(tolvane-update-download {"contentLength":40000,"event":"Started","rid":1})");
  EXPECT_EQ(sent.back(), R"(tolvane-update-download {"event":"Finished","rid":1})");
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
    // The recorder joined event name and payload with one space, so the JSON begins after the
    // first space.
    auto payload = json::parse(sent[i].substr(sent[i].find(' ') + 1));
    ASSERT_TRUE(payload.ok());
    EXPECT_EQ(payload->as_object().find("event")->as_string(), "Progress");
    received += *payload->as_object().find("chunkLength")->as_u64();
  }
  // Only the sum is fixed, at 40000; how many Progress events the body is split into is left open.
  EXPECT_EQ(received, package.size());
  // Downloading alone must not touch the executable; only the install call below replaces it.
  EXPECT_EQ(installed(), "old build");

  auto done = call(*service, "plugin:updater|install", R"({"rid":1})");
  ASSERT_TRUE(done.ok) << done.text;
  EXPECT_EQ(installed(), package);

  // Closing releases the update, so the same rid that installed a moment ago is unknown to the
  // next call.
  EXPECT_TRUE(call(*service, "plugin:resources|close", R"({"rid":1})").ok);
  auto again = call(*service, "plugin:updater|install", R"({"rid":1})");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.text, message(Failure::UnknownUpdate));
}

// The signature is genuine, but its trusted comment names 1.9.2 while the manifest offers 1.9.1.
// Accepting it would let a validly signed package pass as a different version.
TEST_F(ServiceTest, DownloadAndInstallRefusesAPackageSignedForAnotherVersion) {
  release_.offer("1.9.1", "new build", signer_, "1.9.2");
  auto service = start();
  ASSERT_TRUE(call(*service, "plugin:updater|check").ok);
  auto refused = call(*service, "plugin:updater|download_and_install", R"({"rid":1})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, message(Failure::SignatureNoVersion) + ": 1.9.1");
  EXPECT_EQ(installed(), "old build");
}

// All cases share one service. Its only successful check answers null, so no rid is ever handed
// out and 7 must be unknown. The timeout is tested with a wrong type, with 0 and with 2^64 - 1,
// which is an integer but still refused as a number of milliseconds.
TEST_F(ServiceTest, AnswersEveryCallItOwnsAndNoOther) {
  release_.offer("1.9.0", "same build", signer_);
  auto service = start();
  struct Case {
    const char* name;
    const char* args;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {"plugin:updater|check", "{}", true, "null"},  // equal version: no update
      {"plugin:updater|check", R"({"timeout":"soon"})", false,
       "invalid args `timeout` for command `plugin:updater|check`: expected a non-negative "
       "integer"},
      {"plugin:updater|check", R"({"timeout":0})", false,
       "invalid args `timeout` for command `plugin:updater|check`: expected a positive number of "
       "milliseconds"},
      {"plugin:updater|check", R"({"timeout":18446744073709551615})", false,
       "invalid args `timeout` for command `plugin:updater|check`: expected a positive number of "
       "milliseconds"},
      {"plugin:updater|download", "{}", false,
       "invalid args `rid` for command `plugin:updater|download`: expected a non-negative "
       "integer"},
      {"plugin:updater|download", R"({"rid":7})", false, message(Failure::UnknownUpdate)},
      {"plugin:resources|close", R"({"rid":7})", false, message(Failure::UnknownUpdate)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    auto answer = call(*service, c.name, c.args);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.text, c.text);
  }

  // A command of another plugin: handle() must return false, so that the caller can tell the
  // service did not take it.
  shell::Call other{"plugin:window|title", json::Value(json::Object()),
                    shell::Reply("plugin:window|title", {})};
  EXPECT_FALSE(service->handle(other));
}

// An update that was found but not downloaded has no package to install, so the call is refused
// and the target stays as it was.
TEST_F(ServiceTest, InstallWaitsForADownload) {
  release_.offer("1.9.1", "new build", signer_);
  auto service = start();
  ASSERT_TRUE(call(*service, "plugin:updater|check").ok);
  auto early = call(*service, "plugin:updater|install", R"({"rid":1})");
  EXPECT_FALSE(early.ok);
  EXPECT_EQ(early.text, message(Failure::NotDownloaded));
  EXPECT_EQ(installed(), "old build");
}

// Starting a service with a plain http endpoint does not fail; the reason appears in the answer to
// a call, after the general "unavailable" message.
TEST_F(ServiceTest, BrokenSettingsRejectEveryCallWithTheReason) {
  auto settings = release_.settings(signer_, target_);
  settings.endpoint = "http://127.0.0.1:1/latest.json";
  auto service = start(settings);
  auto refused = call(*service, "plugin:updater|check");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, message(Failure::Unavailable) + ": " + message(Failure::NotHttps));
  EXPECT_EQ(release_.server().connections(), 0u);
}

}  // namespace
