// Runs blocking work (file system calls) on the blocking pool and resumes the awaiting coroutine
// on its own executor with the result.
#pragma once

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/use_awaitable.hpp>
#include <type_traits>
#include <utility>

namespace engine {

// Not a coroutine itself: callers keep the returned awaitable in a local and await that, since
// g++ 12 may destroy temporaries inside a co_await expression twice.
template <class Work, class R = std::invoke_result_t<Work&>>
asio::awaitable<R> run_blocking(asio::any_io_executor blocking, Work work) {
  return asio::async_initiate<decltype(asio::use_awaitable), void(R)>(
      [blocking](auto handler, Work work) {
        auto home = asio::prefer(asio::get_associated_executor(handler),
                                 asio::execution::outstanding_work.tracked);
        asio::post(blocking, [handler = std::move(handler), work = std::move(work),
                              home]() mutable {
          R result = work();
          asio::post(home, [handler = std::move(handler), result = std::move(result)]() mutable {
            std::move(handler)(std::move(result));
          });
        });
      },
      asio::use_awaitable, std::move(work));
}

}  // namespace engine
