/*
 * Takes a request from its command to its reply. The send_request body gathers the arguments into
 * a Send and spawns run_send on a strand of the workers pool. There the uploads are checked, the
 * cookie jar is chosen, a cancel action is registered in state.requests, and race decides the
 * outcome; a send with a context then goes through record before it answers. cancel_request only
 * runs the registered action, so the cancelled send still answers for itself. The Requests and
 * Sessions locks are held for short scopes without a co_await, so a suspended send never keeps
 * one.
 */
#include "app/send_commands.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>
#include <filesystem>
#include <optional>
#include <variant>

#include "engine/blocking.h"
#include "engine/client_pool.h"
#include "history/context.h"
#include "history/database.h"
#include "history/record.h"
#include "uploads/validate.h"

namespace app {
namespace {

using Outcome = tolvane::Result<engine::ResponseOutput>;

// A one-shot cancellation: cancelling (from any thread) wakes the send waiting on it. It lives on
// the send's own strand, where the send waits.
struct CancelToken {
  // With its expiry at the far end of the clock the timer does not fire by itself; a wait on it
  // ends by being cancelled.
  explicit CancelToken(asio::any_io_executor strand)
      : strand(strand), timer(strand, asio::steady_timer::time_point::max()) {}

  void cancel(const std::shared_ptr<CancelToken>& self) {
    // Timers are not thread-safe and the caller may be on another thread, so the change is posted
    // to the strand. The handler owns `self`, which keeps the token alive even if the send ends
    // first.
    asio::post(strand, [self] {
      self->cancelled = true;
      self->timer.cancel();
    });
  }

  asio::any_io_executor strand;
  asio::steady_timer timer;
  bool cancelled = false;  // on the strand only
};

// The cookie scope of a session-cookie send.
std::string cookie_scope(const std::optional<history::Context>& context) {
  // A context with collection "c1" and no environment gives "c1:base". reset_cookies has to be
  // given the same string to find the jar.
  if (!context) return "default";
  return context->collection_id + ":" + context->environment_id.value_or("base");
}

// Everything one send carries from the command's arguments to its answer.
struct Send {
  std::string id;
  engine::RequestInput input;
  std::optional<history::Context> context;
  // An error here does not stop the send; record reports it, and only for a send with a context.
  tolvane::Result<std::filesystem::path> data_dir = tolvane::fail("");
  shell::Reply reply;
  // Goes with the Send, so wait_idle counts this send through its history record and its reply.
  InFlight::Ticket ticket;
};

// Step 6: the first of cancellation, the exchange and the send's own timer decides.
asio::awaitable<Outcome> race(engine::Runtime exchanges, engine::RequestInput input,
                              std::shared_ptr<engine::CookieJar> jar,
                              std::shared_ptr<CancelToken> token, asio::steady_timer& own_timer) {
  using namespace asio::experimental::awaitable_operators;
  auto exchange = [&]() -> asio::awaitable<std::optional<Outcome>> {
    auto sending = engine::execute_session(std::move(input), jar, exchanges);
    co_return co_await std::move(sending);
  };
  auto expiry = [&]() -> asio::awaitable<void> {
    co_await own_timer.async_wait(asio::use_awaitable);
  };
  auto cancellation = [&]() -> asio::awaitable<void> {
    // A cancel that ran before this branch began found no wait to wake; without this check the
    // wait below would miss it.
    if (token->cancelled) co_return;
    std::error_code woken;
    // The abort code is taken as a value, so a real cancel ends this branch normally and can win
    // the race; the throw below marks a withdrawn wait as failed instead.
    co_await token->timer.async_wait(asio::redirect_error(asio::use_awaitable, woken));
    // Woken without a cancel: another branch won and this wait was withdrawn.
    if (!token->cancelled) throw std::system_error(asio::error::operation_aborted);
  };
  // The operator withdraws the losing branches and resumes only when all three have ended, so the
  // references they capture stay valid throughout.
  auto racing = exchange() || expiry() || cancellation();
  auto winner = co_await std::move(racing);
  switch (winner.index()) {
    case 0:
      if (auto& outcome = std::get<0>(winner)) co_return std::move(*outcome);
      co_return tolvane::fail(kCancelled);
    case 1:
      co_return tolvane::fail(kOwnTimeout);
    default:
      co_return tolvane::fail(kCancelled);
  }
}

// Steps 9 and 10: the history record on the blocking pool, and its failure folded in.
asio::awaitable<Outcome> record(SendRuntime& runtime, const Send& send,
                                const engine::RequestInput& copy, Outcome outcome) {
  // Captures by reference, which holds because record and run_send both stay suspended until the
  // work has been awaited.
  auto work = [&]() -> tolvane::Result<void> {
    try {
      if (!send.data_dir) return tolvane::Error{send.data_dir.error()};
      return history::record(history::db_path(*send.data_dir), send.id, send.context, copy,
                             outcome ? &*outcome : nullptr,
                             outcome ? std::nullopt : std::optional<std::string>(outcome.error()));
    } catch (const std::exception&) {
      return tolvane::fail(kHistoryTaskFailed);
    }
  };
  auto recording = engine::run_blocking(runtime.blocking.get_executor(), work);
  auto recorded = co_await std::move(recording);
  if (recorded) co_return outcome;
  if (outcome) {
    outcome->history_warning = recorded.error();
    co_return outcome;
  }
  // Both failures are kept in one text: a timed-out send whose record threw reads kOwnTimeout,
  // then kHistoryNotRecorded, then kHistoryTaskFailed.
  co_return tolvane::fail(outcome.error() + kHistoryNotRecorded + recorded.error());
}

// Takes the Send by value because the command body returns while this still runs; `runtime` and
// `state` must outlive it. A rejection before the race leaves no history record.
asio::awaitable<void> run_send(SendRuntime& runtime, State& state, Send send) {
  auto checked = uploads::validate(send.input, state.allowed_files);
  if (!checked) co_return send.reply.reject(checked.error());

  // Stays null in every cookie mode but "session". In that mode the shared pointer keeps the jar
  // alive for this send even if reset_cookies drops it from the map meanwhile.
  std::shared_ptr<engine::CookieJar> jar;
  if (send.input.cookie_mode == "session") {
    auto sessions = state.sessions.lock();
    if (!sessions) co_return send.reply.reject(kSessionsLocked);
    auto& slot = (**sessions)[cookie_scope(send.context)];
    if (!slot) slot = std::make_shared<engine::CookieJar>();
    jar = slot;
  }
  // race consumes the input, while record needs it afterwards.
  const engine::RequestInput copy = send.input;

  auto executor = co_await asio::this_coro::executor;
  auto token = std::make_shared<CancelToken>(executor);
  {
    auto requests = state.requests.lock();
    if (!requests) co_return send.reply.reject(kRequestsLocked);
    // The application is ending: a send that has not started by now never does.
    if (state.closing.load()) co_return send.reply.reject(kCancelled);
    (**requests)[send.id] = [token] { token->cancel(token); };
  }
  // A timeout of 0 becomes 1 second and one of 1000 becomes 300.
  const auto seconds = std::clamp<std::uint64_t>(send.input.timeout, 1, 300);
  asio::steady_timer own_timer(executor, std::chrono::seconds(seconds));

  auto exchanges = runtime.for_exchanges(uploads::opened_file_check(state.allowed_files));
  auto racing = race(std::move(exchanges), std::move(send.input), std::move(jar), token, own_timer);
  Outcome outcome = co_await std::move(racing);
  {
    auto requests = state.requests.lock();
    if (!requests) co_return send.reply.reject(kRequestsLocked);
    (*requests)->erase(send.id);
  }
  if (send.context) {
    auto recording = record(runtime, send, copy, std::move(outcome));
    outcome = co_await std::move(recording);
  }
  if (outcome) {
    send.reply.resolve_json(engine::write_compact(*outcome));
  } else {
    send.reply.reject(outcome.error());
  }
}

}  // namespace

tolvane::Result<std::filesystem::path> application_data_folder(const Invocation& call) {
  return call.data_dir;
}

// The bodies keep a reference to `runtime`, so it must outlive the returned map.
std::map<std::string, Body, std::less<>> send_bodies(SendRuntime& runtime,
                                                     HistoryFolder history_folder) {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["send_request"] = [&runtime, history_folder](Invocation& call) {
    const history::Context* context = call.args.context("context");
    // Braces evaluate left to right: history_folder sees the call before its reply is moved out.
    // The ticket is taken in the body itself, so once the tasks pool is joined, wait_idle misses
    // no send.
    Send send{call.args.text("id"),
              call.args.request_input("input"),
              context != nullptr ? std::optional(*context) : std::nullopt,
              history_folder(call),
              std::move(call.reply),
              InFlight::Ticket(runtime.in_flight)};
    // One strand per send: its race, timers and cancellation never run at the same time.
    asio::co_spawn(asio::make_strand(runtime.workers),
                   run_send(runtime, call.state, std::move(send)), asio::detached);
  };
  bodies["cancel_request"] = [](Invocation& call) {
    auto requests = call.state.requests.lock();
    if (!requests) return call.reply.reject(kRequestsLocked);
    auto found = (*requests)->find(call.args.text("id"));
    // Only posts to the send's strand, so it is quick under the lock. An unknown or finished id is
    // no error: the answer is null either way.
    if (found != (*requests)->end()) found->second();
    call.reply.resolve(nullptr);
  };
  bodies["reset_cookies"] = [](Invocation& call) {
    auto sessions = call.state.sessions.lock();
    if (!sessions) return call.reply.reject(kSessionsLocked);
    auto found = (*sessions)->find(call.args.text("scope"));
    if (found != (*sessions)->end()) {
      // Moved out before the erase, so the jar still exists when its address is passed to purge.
      std::shared_ptr<engine::CookieJar> removed = std::move(found->second);
      (*sessions)->erase(found);
      engine::clients().purge(removed.get());  // inside the Sessions lock: Sessions, then CLIENTS
    }
    call.reply.resolve(nullptr);
  };
  return bodies;
}

}  // namespace app
