// The commands that drive the request engine from the interface: send_request (the whole road of
// one request: upload check, cookie jar, registration, the race of cancellation, the send's own
// timer and the exchange, the history record), cancel_request and reset_cookies.
#pragma once

#include <asio/thread_pool.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "app/commands.h"
#include "app/in_flight.h"
#include "engine/execute.h"
#include "engine/transport.h"

namespace app {

inline constexpr const char* kRequestsLocked = "İstek kilidi açılamadı.";
inline constexpr const char* kSessionsLocked = "Oturum kilitli.";
inline constexpr const char* kCancelled = "İstek iptal edildi.";
inline constexpr const char* kOwnTimeout = "İstek zaman aşımına uğradı.";
inline constexpr const char* kHistoryTaskFailed = "Geçmiş görevi tamamlanamadı.";
inline constexpr const char* kHistoryNotRecorded = " Geçmiş kaydedilemedi: ";

// Where sends run: two workers carry the exchanges, their connections and timers; file and
// history work goes to the blocking pool.
struct SendRuntime {
  SendRuntime() = default;
  // Stops the pools first: the transport goes only once no handler can run any more.
  ~SendRuntime() {
    workers.stop();
    workers.join();
    blocking.join();
  }
  SendRuntime(const SendRuntime&) = delete;
  SendRuntime& operator=(const SendRuntime&) = delete;

  asio::thread_pool workers{2};
  asio::thread_pool blocking{2};
  engine::Transport transport{workers.get_executor()};
  // Sends from their command to their answer.
  InFlight in_flight;

  engine::Runtime for_exchanges(engine::UploadCheck upload_check) {
    return {&transport, blocking.get_executor(), std::move(upload_check)};
  }
};

// The folder whose history database records the sends of `call`. It is asked on the main thread,
// when the call arrives.
using HistoryFolder = std::function<tolvane::Result<std::filesystem::path>(const Invocation& call)>;

// The running application's data directory as the call brought it; without an application, the
// command's unavailable message.
tolvane::Result<std::filesystem::path> application_data_folder(const Invocation& call);

std::map<std::string, Body, std::less<>> send_bodies(
    SendRuntime& runtime, HistoryFolder history_folder = application_data_folder);

}  // namespace app
