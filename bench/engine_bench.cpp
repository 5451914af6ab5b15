// 2,000 sequential GETs of a 1 KB body over one kept-alive loopback connection: through
// execute_session (records, checks, pooled client, transport thread, conversion) against a bare
// libcurl easy handle reused in a loop. Prints the per-request time ratio (engine / libcurl).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/thread_pool.hpp>
#include <future>
#include <string>

#include "engine/execute.h"
#include "ratio_reporter.h"
#include "support/loopback_server.h"

namespace {

constexpr int kRequests = 2000;

// The static starts on the first call and then serves both benchmarks, so they fetch the same
// 1,024-byte body from the same server.
loopback::Server& server() {
  static auto instance = loopback::Server::start([](const loopback::Request&) {
    return loopback::Reply::make(200, "OK", {{"content-type", "text/plain"}},
                                 std::string(1024, 'k'));
  });
  return *instance;
}

void BM_ExecuteSession(benchmark::State& state) {
  asio::thread_pool workers(1);  // sequential exchanges: one worker thread drives them all
  asio::thread_pool blocking(2);
  engine::Transport transport(workers.get_executor());
  const std::string url = server().url("/one-kb");
  // Each call spawns one coroutine on the worker thread and blocks the benchmark thread until the
  // promise is set. That wait keeps the locals captured by reference alive while the coroutine
  // uses them.
  auto run_all = [&] {
    std::promise<bool> done;
    asio::co_spawn(
        workers,
        [&]() -> asio::awaitable<void> {
          bool ok = true;
          for (int i = 0; i < kRequests && ok; ++i) {
            engine::RequestInput input;
            input.method = "GET";
            input.url = url;
            input.timeout = 30;
            auto exchange = engine::execute_session(std::move(input), nullptr,
                                                    {&transport, blocking.get_executor(), nullptr});
            auto result = co_await std::move(exchange);
            // A failed exchange or a body of another length ends the loop early and makes run_all
            // return false, so a cut-short run is marked as an error.
            ok = result.ok() && result->size == 1024;
          }
          done.set_value(ok);
        },
        asio::detached);
    return done.get_future().get();
  };
  for (auto _ : state) {
    if (!run_all()) state.SkipWithError("an exchange failed");
  }
  // The transport is declared after workers and so destroyed before it; the worker thread is
  // therefore joined here, while the transport still exists.
  workers.stop();
  workers.join();
  state.SetItemsProcessed(state.iterations() * kRequests);
}

// libcurl treats a return value other than the number of bytes offered as a write error, so the
// full product goes back. Without a callback it would write the body to stdout.
std::size_t discard(char*, std::size_t size, std::size_t count, void* total) {
  *static_cast<std::size_t*>(total) += size * count;
  return size * count;
}

void BM_BareLibcurl(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  const std::string url = server().url("/one-kb");
  std::size_t received = 0;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("a request failed");
    }
  }
  curl_easy_cleanup(easy);
  state.SetItemsProcessed(state.iterations() * kRequests);
}

}  // namespace

// Both benchmarks run 5 iterations of 2,000 requests in the same unit, so the ratio of their times
// per iteration is also the ratio per request.
BENCHMARK(BM_ExecuteSession)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareLibcurl)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  // Comes before the benchmarks start any threads, because global initialisation is not
  // thread-safe in every libcurl build.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("per-request ratio (execute_session / libcurl)", "BM_ExecuteSession",
                       "BM_BareLibcurl");
  benchmark::Shutdown();
  return 0;
}
