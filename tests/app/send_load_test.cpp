// Many sends with random cancels leave no thread or connection behind, and a cancel answers the
// send promptly. The server runs in a child process, so only the sending side is counted here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "app/send_commands.h"
#include "dispatch_fixture.h"
#include "json/reader.h"
#include "support/loopback_server.h"

namespace {

using namespace std::chrono_literals;

// A loopback server in a child process: /stall never answers, everything else answers at once.
class ChildServer {
 public:
  ChildServer() {
    int ports[2];
    if (::pipe(ports) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ports[0]);
      auto server = loopback::Server::start([](const loopback::Request& request) {
        if (request.target == "/stall") return loopback::Reply::stall();
        return loopback::Reply::make(200, "OK", {}, "ok");
      });
      std::uint16_t port = server->port();
      (void)!::write(ports[1], &port, sizeof port);
      ::pause();
      ::_exit(0);
    }
    ::close(ports[1]);
    (void)!::read(ports[0], &port_, sizeof port_);
    ::close(ports[0]);
  }
  ~ChildServer() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::uint16_t port() const { return port_; }

 private:
  pid_t child_ = -1;
  std::uint16_t port_ = 0;
};

std::size_t thread_count() {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// Sockets of this process connected to `port` on the loopback address.
std::size_t sockets_to(std::uint16_t port) {
  std::set<std::string> inodes;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(fd.path(), error).string();
    if (!error && target.starts_with("socket:["))
      inodes.insert(target.substr(8, target.size() - 9));
  }
  char remote[16];
  std::snprintf(remote, sizeof remote, ":%04X", port);
  std::size_t count = 0;
  std::ifstream table("/proc/self/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, peer, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> peer >> state >> queues >> timer >> retransmits >> uid >> timeout >>
        inode;
    if (peer.ends_with(remote) && inodes.count(inode) > 0) ++count;
  }
  return count;
}

class SendLoad : public ::testing::Test {
 protected:
  SendLoad()
      : dispatcher(state, app::send_bodies(runtime),
                   [this](std::function<void()> task) { asio::post(tasks, std::move(task)); }) {}

  void dispatch(const std::string& name, const std::string& args) {
    auto parsed = json::parse(args);
    ASSERT_TRUE(parsed.ok()) << args;
    shell::Call call{name, *parsed, answers.reply(name)};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
  }

  std::string send_args(const std::string& id, const std::string& url) {
    return R"({"id":")" + id + R"(","input":{"method":"GET","url":")" + url +
           R"(","headers":[],"timeout":30}})";
  }

  bool registered(const std::string& id) {
    auto requests = state.requests.lock();
    return requests && (*requests)->count(id) > 0;
  }

  // Runs `count` sends to /fast or /stall, cancelling a random half, and waits for all answers.
  void round(int count, std::mt19937& random) {
    for (int i = 0; i < count; ++i) {
      const std::string id = "s" + std::to_string(i);
      const bool stall = random() % 4 == 0;
      dispatch("send_request", send_args(id, server.url(stall ? "/stall" : "/fast")));
      if (stall || random() % 4 == 0) {
        // A cancel before the send registered its id would not reach it (by design); wait for
        // the registration, then cancel at a random moment of the exchange.
        while (!registered(id) && answers.list_size() == 0) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
        dispatch("cancel_request", R"({"id":")" + id + R"("})");
        answers.wait_one();  // the cancel's null
      }
      answers.wait_one(10s);  // the send's outcome
    }
  }

  ChildServer server;  // forked before any thread of this test starts
  Answers answers;
  app::State state;
  app::SendRuntime runtime;
  asio::thread_pool tasks{4};
  app::Dispatcher dispatcher;
};

TEST_F(SendLoad, ThousandSendsWithRandomCancelsLeaveThreadsAndSocketsAsTheyWere) {
  std::mt19937 random(12345);
  round(100, random);  // warm-up: pools, kept-alive connections
  std::this_thread::sleep_for(200ms);
  const std::size_t threads = thread_count();
  const std::size_t sockets = sockets_to(server.port());
  round(1000, random);
  std::this_thread::sleep_for(200ms);
  EXPECT_LE(thread_count(), threads);
  // Idle kept-alive connections stay in the client's cache (up to a few); nothing more.
  EXPECT_LE(sockets_to(server.port()), std::max<std::size_t>(sockets, 4)) << "before: " << sockets;
}

TEST_F(SendLoad, ACancelAnswersTheSendPromptly) {
  std::vector<double> milliseconds;
  for (int i = 0; i < 20; ++i) {
    const std::string id = "c" + std::to_string(i);
    dispatch("send_request", send_args(id, server.url("/stall")));
    std::this_thread::sleep_for(50ms);  // the request is out and the server holds it
    const auto cancelled_at = std::chrono::steady_clock::now();
    dispatch("cancel_request", R"({"id":")" + id + R"("})");
    answers.wait_one();  // the cancel's null
    Answer outcome = answers.wait_one(5s);
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancelled_at)
            .count());
    EXPECT_EQ(outcome.text, app::kCancelled);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("cancel to answer: median %.2f ms, max %.2f ms over 20 tries\n", milliseconds[10],
              milliseconds.back());
  EXPECT_LT(milliseconds[10], 500.0);
}

}  // namespace
