#include "headless/runner.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless/command_line.h"
#include "headless/fd_io.h"
#include "headless/headless_request.h"
#include "headless/line_reader.h"
#include "headless/request_line.h"
#include "json/reader.h"

namespace headless {
namespace {

// Requests run one at a time, so one event loop carries them all: the main thread runs it while
// a request is in flight, so the exchange, its connection and its timers never wait for another
// thread to wake up. Upload files are read on the blocking pool.
struct Runtime {
  asio::io_context loop{1};
  asio::thread_pool blocking{2};
  engine::Transport transport{loop.get_executor()};  // destroyed first, while the loop is idle

  // Without an upload check: headless_request gives each request the check of its own registry.
  engine::Runtime for_exchanges() { return {&transport, blocking.get_executor(), nullptr}; }
};

// One cookie jar per scope, created empty on the scope's first line and kept to the end.
using JarTable = std::map<std::string, std::shared_ptr<engine::CookieJar>, std::less<>>;

std::shared_ptr<engine::CookieJar> jar_for(JarTable& jars, const std::string& scope) {
  auto [entry, created] = jars.try_emplace(scope);
  if (created) entry->second = std::make_shared<engine::CookieJar>();
  return entry->second;
}

// Runs one request to its end on the main thread; no other line is read meanwhile.
tolvane::Result<json::Value> send(Runtime& runtime, json::Value input,
                                  std::shared_ptr<engine::CookieJar> jar,
                                  const std::vector<std::string>& allowed) {
  std::optional<tolvane::Result<json::Value>> outcome;
  asio::co_spawn(
      runtime.loop,
      [&, input = std::move(input), jar = std::move(jar)]() mutable -> asio::awaitable<void> {
        auto request =
            headless_request(std::move(input), std::move(jar), allowed, runtime.for_exchanges());
        outcome.emplace(co_await std::move(request));
      },
      asio::detached);
  runtime.loop.restart();
  // A request in flight always holds work, so the loop cannot run dry before it ends.
  while (!outcome && runtime.loop.run_one() > 0) {
  }
  if (!outcome) return tolvane::fail("HTTP runtime stopped before the request ended");
  return std::move(*outcome);
}

int say(int fd, std::string_view message, int status) {
  std::string line(message);
  line.push_back('\n');
  (void)write_all(fd, line);
  return status;
}

int read_loop(Runtime& runtime, const std::vector<std::string>& allowed, Streams streams) {
  LineReader reader(fd_source(streams.in));
  JarTable jars;
  std::string text;
  while (true) {
    switch (reader.next(text)) {
      case LineReader::Status::Line:
        break;
      case LineReader::Status::End:
      case LineReader::Status::NotUtf8:
      case LineReader::Status::ReadFailed:
        return kExitDone;
      case LineReader::Status::TooLarge:
        return say(streams.err, "Request too large", kExitDone);
    }
    auto parsed = json::parse(text);
    if (!parsed) return say(streams.err, "Invalid JSON request", kExitDone);
    RequestLine line = read_request_line(std::move(*parsed));
    auto jar = jar_for(jars, line.scope);
    auto outcome = send(runtime, std::move(line.input), std::move(jar), allowed);
    auto written = write_all(streams.out, reply_line(std::move(line.id), std::move(outcome)));
    if (!written) {
      return say(streams.err, "Cannot write the reply to standard output: " + written.error(),
                 kExitFatal);
    }
  }
}

}  // namespace

int run(std::span<const std::string_view> args, Streams streams) {
  auto allowed = read_command_line(args);
  if (!allowed) return say(streams.err, allowed.error(), kExitUsage);
  std::optional<Runtime> runtime;
  try {
    runtime.emplace();
  } catch (const std::exception& error) {
    return say(streams.err, std::string("HTTP runtime could not be started: ") + error.what(),
               kExitFatal);
  }
  return read_loop(*runtime, *allowed, streams);
}

}  // namespace headless
