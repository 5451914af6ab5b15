/*
 * Sees that a command is answered at most once: resolving, rejecting, parking and destruction
 * compete for one atomic flag in the shared state, and the first to set it wins.
 */
#include <mutex>
#include <utility>
#include <vector>

#include "json/writer.h"
#include "shell/shell.h"

namespace shell {

struct Reply::State {
  std::string command;
  Deliver deliver;
  std::atomic<bool> answered{false};

  void answer(Answer value) {
    // The exchange tests and sets in one step, so two threads can't both deliver.
    if (answered.exchange(true)) return;
    if (deliver) deliver(std::move(value));
  }
};

namespace {

// Parked replies live until the process is replaced.
std::mutex parked_mutex;
// Allocated and never freed, so no destructor runs on the parked states at exit.
std::vector<std::shared_ptr<void>>& parked() {
  static auto* list = new std::vector<std::shared_ptr<void>>();
  return *list;
}

}  // namespace

Reply::Reply(std::string command, Deliver deliver) : state_(std::make_shared<State>()) {
  state_->command = std::move(command);
  state_->deliver = std::move(deliver);
}

Reply::~Reply() {
  // The state is null after a move; otherwise an unanswered command fails here instead of leaving
  // its caller waiting.
  if (state_ && !state_->answered.load()) {
    state_->answer({false, state_->command + " komutu yanıt vermedi."});
  }
}

void Reply::resolve(const json::Value& value) {
  state_->answer({true, json::write_compact(value)});
}

void Reply::resolve_json(std::string json_text) {
  state_->answer({true, std::move(json_text)});
}

void Reply::reject(std::string message) {
  state_->answer({false, std::move(message)});
}

void Reply::park() {
  // Setting the flag without delivering keeps the destructor silent, while the list keeps the
  // deliver callback alive.
  if (state_->answered.exchange(true)) return;
  std::lock_guard lock(parked_mutex);
  parked().push_back(state_);
}

bool Reply::answered() const {
  return state_->answered.load();
}

std::string not_found_message(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

std::string not_allowed_message(std::string_view command) {
  return std::string(command) + " not allowed";
}

}  // namespace shell
