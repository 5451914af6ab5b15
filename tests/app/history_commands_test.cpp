// The flow-report commands through the dispatcher: their work waits for the pool of history work
// instead of holding a thread of the task runtime.
#include "app/history_commands.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <future>
#include <thread>

#include "dispatch_fixture.h"
#include "json/reader.h"

namespace {

// Takes the only thread of a pool until opened (at the latest when it goes).
class Gate {
 public:
  explicit Gate(asio::thread_pool& pool) {
    std::promise<std::thread::id> taken;
    asio::post(pool, [this, &taken, opened = opened_.get_future()] {
      taken.set_value(std::this_thread::get_id());
      opened.wait();
    });
    thread_ = taken.get_future().get();
  }
  ~Gate() { open(); }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  void open() {
    if (open_) return;
    open_ = true;
    opened_.set_value();
  }
  std::thread::id thread() const { return thread_; }

 private:
  std::promise<void> opened_;
  bool open_ = false;
  std::thread::id thread_;
};

TEST(FlowReportCommands, WaitForTheHistoryPoolAndLeaveTheirTaskAtOnce) {
  Answers answers;
  app::State state;
  asio::thread_pool history{1};
  Gate busy(history);
  // Tasks run on the calling thread: whatever a body does before it returns happens here.
  app::Dispatcher dispatcher(state, app::history_bodies(history),
                             [](std::function<void()> task) { task(); });

  const std::pair<std::string, std::string> calls[] = {
      {"save_flow_report", R"({"report":{"id":"run-1","flowId":"f1"}})"},
      {"list_flow_reports", R"({"flowId":"f1"})"},
  };
  for (const auto& [name, args] : calls) {
    shell::Call call{name, *json::parse(args), answers.reply(name)};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
  }
  EXPECT_EQ(answers.list_size(), 0u) << "a flow-report command answered from its task";

  busy.open();
  for (const auto& [name, args] : calls) {
    const Answer answer = answers.wait_one();
    EXPECT_EQ(answer.thread, busy.thread()) << name;
    // Without a running application there is no data directory to work in.
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, app::unavailable_message(name));
  }
}

}  // namespace
