// Runs exchanges the way the programs do: on a worker pool, with file work on a blocking pool,
// and waits for each outcome.
#pragma once

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "engine/execute.h"
#include "support/loopback_server.h"

namespace enginetest {

class Exchange {
 public:
  // Engine tests let every opened upload file through unless they give a check of their own.
  explicit Exchange(engine::UploadCheck upload_check = [](int) { return tolvane::Result<void>{}; })
      : upload_check_(std::move(upload_check)) {}
  ~Exchange() {
    workers_.stop();
    workers_.join();
    blocking_.join();
  }

  engine::Runtime runtime() { return {&transport_, blocking_.get_executor(), upload_check_}; }

  // Starts an exchange; its outcome arrives through the future. cancel() abandons it.
  std::future<tolvane::Result<engine::ResponseOutput>> start(
      engine::RequestInput input, std::shared_ptr<engine::CookieJar> jar = nullptr) {
    auto done = std::make_shared<std::promise<tolvane::Result<engine::ResponseOutput>>>();
    auto outcome = done->get_future();
    asio::co_spawn(
        workers_,
        [this, done, input = std::move(input), jar]() mutable -> asio::awaitable<void> {
          auto exchange = engine::execute_session(std::move(input), jar, runtime());
          done->set_value(co_await std::move(exchange));
        },
        asio::bind_cancellation_slot(cancel_.slot(), asio::detached));
    return outcome;
  }

  tolvane::Result<engine::ResponseOutput> send(engine::RequestInput input,
                                               std::shared_ptr<engine::CookieJar> jar = nullptr) {
    return start(std::move(input), std::move(jar)).get();
  }

  // Cancels the exchange started last, from the workers' side as the desktop race would.
  void cancel() {
    asio::post(workers_, [this] { cancel_.emit(asio::cancellation_type::terminal); });
  }

 private:
  asio::thread_pool workers_{2};
  asio::thread_pool blocking_{2};
  engine::Transport transport_{workers_.get_executor()};
  asio::cancellation_signal cancel_;
  engine::UploadCheck upload_check_;
};

inline engine::RequestInput get(std::string url, std::uint64_t timeout = 10) {
  engine::RequestInput input;
  input.method = "GET";
  input.url = std::move(url);
  input.timeout = timeout;
  return input;
}

// A scratch directory removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace enginetest
