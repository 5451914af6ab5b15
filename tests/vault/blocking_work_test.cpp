// A credential-store call answers at once while the other kinds of blocking work hold all they
// can: import downloads from a server that never answers, and file dialogs the user keeps open.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>

#include "../app/dispatch_fixture.h"
#include "app/blocking_pools.h"
#include "app/file_commands.h"
#include "app/import_commands.h"
#include "app/vault_commands.h"
#include "json/reader.h"
#include "private_store.h"
#include "support/loopback_server.h"
#include "vault/vault.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

json::Value object(std::string_view text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed ? *parsed : json::Value();
}

// File dialogs that stay open until the test closes them all; each then answers as cancelled.
class OpenDialogs {
 public:
  app::DialogSource source() {
    return [this](const app::Invocation&) {
      auto held = [this] {
        hold();
        return tolvane::Result<std::optional<uploads::Location>>(std::nullopt);
      };
      return std::optional<uploads::Dialogs>(
          uploads::Dialogs{held, [held](const std::string&) { return held(); }});
    };
  }

  bool wait_open(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return open_ >= count; });
  }

  void close_all() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  void hold() {
    std::unique_lock lock(mutex_);
    ++open_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return closed_; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int open_ = 0;
  bool closed_ = false;
};

class BlockingWork : public ::testing::Test {
 protected:
  void SetUp() override { vault_test::require_private_bus("keyring"); }

  // Every held call answers before the answers go: the dialogs close, and the downloads end
  // when the server drops their connections.
  ~BlockingWork() override {
    dialogs.close_all();
    server.reset();
    for (int i = 0; i < held_calls; ++i) held.wait_one(15s);
  }

  void dispatch(const std::string& name, json::Value args, Answers& to) {
    shell::Call call{name, std::move(args), to.reply(name)};
    EXPECT_TRUE(dispatcher.handle(nullptr, call));
  }

  void hold(const std::string& name, json::Value args) {
    dispatch(name, std::move(args), held);
    ++held_calls;
  }

  std::map<std::string, app::Body, std::less<>> bodies() {
    auto all = app::vault_bodies(pools.credentials, vault_test::kService);
    all.merge(app::file_bodies(pools.dialogs, dialogs.source()));
    all.merge(app::import_bodies(pools.imports, timing));
    return all;
  }

  const app::ImportTiming timing;  // the product's: 30 s from the call
  Answers held;                    // the dialogs' and the imports' answers
  Answers secret;
  int held_calls = 0;
  OpenDialogs dialogs;
  std::unique_ptr<loopback::Server> server =
      loopback::Server::start([](const loopback::Request&) { return loopback::Reply::stall(); });
  app::State state;
  app::BlockingPools pools;
  // Tasks run on the calling thread, so the bodies hand their work on in the order of the calls.
  app::Dispatcher dispatcher{state, bodies(), [](std::function<void()> task) { task(); }};
};

TEST_F(BlockingWork, CredentialCallsAnswerWhileImportsStallAndDialogsStayOpen) {
  // The store's session opens on the first call; that is not what is measured here.
  ASSERT_TRUE(vault::set_secret(vault_test::kService, "zintu.var.token", "s3cret").ok());

  for (int i = 0; i < 2; ++i) hold("pick_upload", object("{}"));
  ASSERT_TRUE(dialogs.wait_open(2, 5s));
  for (int i = 0; i < 8; ++i) {
    json::Object args;
    args.set("url", server->url("/doc-" + std::to_string(i) + ".json"));
    hold("fetch_import_document", json::Value(std::move(args)));
  }
  ASSERT_TRUE(server->wait_for_requests(1, 5s));

  const auto asked = Clock::now();
  dispatch("get_secret", object(R"({"reference":"zintu.var.token"})"), secret);
  const Answer answer = secret.wait_one(timing.deadline + 10s);
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  std::cout << "get_secret answered in " << latency.count()
            << " ms while 8 imports stall and 2 dialogs are open" << std::endl;

  EXPECT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, "\"s3cret\"");
  // A few milliseconds on an idle machine; the bound leaves room for a loaded one while staying
  // far below the imports' own deadline, which is what the store used to wait for.
  EXPECT_LT(latency, timing.deadline / 10);
  EXPECT_EQ(held.list_size(), 0u) << "an import or a dialog ended while the store was asked";
}

}  // namespace
