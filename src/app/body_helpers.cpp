/*
 * Turns the outcome of a command's work into an answer on its reply, either at once on the calling
 * thread or later from a pool thread. The pool route moves the reply out of the call, posts the
 * work, and resolves or rejects on the thread that ran it. Both public pool overloads share one
 * template, where the type the work yields picks the matching resolve overload.
 */
#include "app/body_helpers.h"

#include <asio/post.hpp>
#include <memory>

namespace app {

void answer(Invocation& call, const tolvane::Result<json::Value>& outcome) {
  if (outcome) {
    call.reply.resolve(*outcome);
  } else {
    call.reply.reject(outcome.error());
  }
}

void with_data_directory(
    Invocation& call,
    const std::function<tolvane::Result<json::Value>(const std::filesystem::path&)>& work) {
  if (!call.data_dir) {
    call.reply.reject(call.data_dir.error());
    return;
  }
  answer(call, work(*call.data_dir));
}

namespace {

void resolve(shell::Reply& reply, const json::Value& value) {
  reply.resolve(value);
}
void resolve(shell::Reply& reply, std::string json_text) {
  reply.resolve_json(std::move(json_text));
}

template <class Answer>
void post_blocking(Invocation& call, asio::thread_pool& pool, std::string not_joined,
                   std::function<tolvane::Result<Answer>()> work) {
  // The reply is moved to shared storage because the body may return, ending its Invocation,
  // before the work has run; the caller must not answer through call.reply after this.
  auto reply = std::make_shared<shell::Reply>(std::move(call.reply));
  asio::post(pool, [reply, not_joined = std::move(not_joined), work = std::move(work)] {
    // A returned error keeps its own text; only an exception answers not_joined.
    try {
      auto outcome = work();
      if (outcome) {
        resolve(*reply, std::move(*outcome));
      } else {
        reply->reject(outcome.error());
      }
    } catch (...) {
      reply->reject(not_joined);
    }
  });
}

}  // namespace

void on_blocking_pool(Invocation& call, asio::thread_pool& pool, std::string not_joined,
                      std::function<tolvane::Result<json::Value>()> work) {
  post_blocking(call, pool, std::move(not_joined), std::move(work));
}

void on_blocking_pool(Invocation& call, asio::thread_pool& pool, std::string not_joined,
                      std::function<tolvane::Result<std::string>()> work) {
  post_blocking(call, pool, std::move(not_joined), std::move(work));
}

}  // namespace app
