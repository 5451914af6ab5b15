// Collecting the answers of dispatched calls, and running tasks on threads of their own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "shell/shell.h"

namespace {

struct Answer {
  bool ok = false;
  std::string text;
  std::thread::id thread;
};

// Collects answers from any thread.
struct Answers {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Answer> list;

  shell::Reply reply(const std::string& name) {
    return shell::Reply(name, [this](shell::Reply::Answer answer) {
      std::lock_guard lock(mutex);
      list.push_back({answer.ok, answer.text, std::this_thread::get_id()});
      changed.notify_all();
    });
  }
  std::size_t list_size() {
    std::lock_guard lock(mutex);
    return list.size();
  }
  Answer wait_one(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, timeout, [&] { return !list.empty(); });
    EXPECT_FALSE(list.empty());
    if (list.empty()) return {};
    Answer answer = list.front();
    list.pop_front();
    return answer;
  }
};

// Runs each task on a thread of its own, like the runtime's workers.
struct TaskThreads {
  std::vector<std::thread> threads;
  app::Spawn spawn() {
    return [this](std::function<void()> task) { threads.emplace_back(std::move(task)); };
  }
  ~TaskThreads() {
    for (auto& thread : threads) thread.join();
  }
};

}  // namespace
