#include "headless/runner.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/command_line.h"
#include "headless/fd_io.h"
#include "headless/headless_request.h"
#include "headless/line_reader.h"
#include "headless/request_line.h"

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
tolvane::Result<json::Value> send(Runtime& runtime, std::string_view input,
                                  std::shared_ptr<engine::CookieJar> jar,
                                  const std::vector<std::string>& allowed) {
  // Shared with the request, which outlives this call if a handler of the loop throws.
  auto outcome = std::make_shared<std::optional<tolvane::Result<json::Value>>>();
  asio::co_spawn(
      runtime.loop,
      [&runtime, &allowed, input, jar = std::move(jar),
       outcome]() mutable -> asio::awaitable<void> {
        auto request = headless_request(input, std::move(jar), allowed, runtime.for_exchanges());
        auto result = co_await std::move(request);
        outcome->emplace(std::move(result));
      },
      asio::detached);
  runtime.loop.restart();
  // A request in flight always holds work, so the loop cannot run dry before it ends.
  while (!*outcome && runtime.loop.run_one() > 0) {
  }
  if (!*outcome) return tolvane::fail("HTTP runtime stopped before the request ended");
  return std::move(**outcome);
}

// The outcome of a line's request. Running out of memory anywhere on the way, in the loop's
// handlers too, fails the request alone.
tolvane::Result<json::Value> answer(Runtime& runtime, JarTable& jars, const RequestLine& line,
                                    const std::vector<std::string>& allowed) {
  try {
    return send(runtime, line.input, jar_for(jars, line.scope), allowed);
  } catch (const std::bad_alloc&) {
    return tolvane::fail(std::string(kRequestTooLarge));
  }
}

// Writes the reply line of `id`; a response too large to write for lack of memory is answered
// as not encoded instead.
tolvane::Result<void> write_reply(int fd, std::string_view id,
                                  tolvane::Result<json::Value> outcome) {
  std::optional<ReplyLine> reply;
  try {
    reply = reply_line(std::move(outcome));
  } catch (const std::bad_alloc&) {
    reply = reply_line(tolvane::fail(std::string(kResponseNotEncoded)));
  }
  return write_all(fd, {reply->before_id, id, reply->after_id});
}

int say(int fd, std::string_view message, int status) {
  std::string line(message);
  line.push_back('\n');
  (void)write_all(fd, line);
  return status;
}

// What taking the next line came to.
enum class Taken { Line, End, TooLarge, NotJson };

// The members of the next line. Its `input` stays valid until the next call.
Taken take_line(LineReader& reader, RequestLine& line) {
  line = RequestLine();
  try {
    std::string_view text;
    switch (reader.next(text)) {
      case LineReader::Status::Line:
        break;
      case LineReader::Status::End:
      case LineReader::Status::NotUtf8:
      case LineReader::Status::ReadFailed:
        return Taken::End;
      case LineReader::Status::TooLarge:
        return Taken::TooLarge;
    }
    auto read = read_request_line(text);
    if (!read) return Taken::NotJson;
    line = std::move(*read);
    return Taken::Line;
  } catch (const std::bad_alloc&) {
    // Without its id the line cannot be answered: like a line over the limit, it ends the run.
    return Taken::TooLarge;
  }
}

int read_loop(Runtime& runtime, const std::vector<std::string>& allowed, Streams streams) {
  LineReader reader(fd_source(streams.in));
  JarTable jars;
  RequestLine line;
  while (true) {
    switch (take_line(reader, line)) {
      case Taken::Line:
        break;
      case Taken::End:
        return kExitDone;
      case Taken::TooLarge:
        return say(streams.err, kRequestTooLarge, kExitDone);
      case Taken::NotJson:
        return say(streams.err, "Invalid JSON request", kExitDone);
    }
    auto outcome = answer(runtime, jars, line, allowed);
    auto written = write_reply(streams.out, line.id, std::move(outcome));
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
