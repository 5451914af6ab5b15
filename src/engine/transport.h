// One HTTP/1.1 request on the wire, run by the HTTP client on a thread of its own; the caller
// awaits the outcome on its own executor and may cancel, which drops the connection at once.
#pragma once

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/records.h"
#include "engine/request_error.h"

typedef void CURLM;
struct x509_store_st;

namespace engine {

class CookieJar;

// What to send: every header already final (names lower-case, in wire order).
struct WireRequest {
  std::string method;
  std::string url;  // serialised absolute URL
  HeaderList headers;
  std::optional<std::string> body;
  std::chrono::milliseconds timeout{0};  // the whole request, head and body included
  std::chrono::milliseconds connect_timeout{0};
  std::shared_ptr<CookieJar> jar;          // null: cookies neither sent nor stored
  x509_store_st* trusted_roots = nullptr;  // verifies servers; kept alive by the caller's client
};

// What came back. `kind` tells which members are meaningful.
struct WireResponse {
  enum class Kind {
    Response,    // status, headers, body, truncated
    Unanswered,  // failed before the response head: `error`
    BodyFailed,  // failed while reading the body: `detail`
    Cancelled,
  };
  Kind kind = Kind::Cancelled;
  std::uint16_t status = 0;
  HeaderList headers;  // names lower-case, grouped by name in order of first appearance
  std::string body;    // decoded for the exact codings gzip, deflate, br; at most the capture limit
  bool truncated = false;
  TransportFailure failure = TransportFailure::Other;  // for Unanswered
  std::string detail;  // for BodyFailed: the client's description, without the URL
};

class Transport {
 public:
  Transport();
  ~Transport();  // cancels what is still running
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Sends `request`; completes with a WireResponse on the handler's executor. A cancellation
  // through the handler's slot ends the transfer and completes it as Cancelled.
  template <typename Token>
  auto async_send(WireRequest request, Token&& token) {
    return asio::async_initiate<Token, void(WireResponse)>(
        [this](auto handler, WireRequest request) {
          auto completion =
              std::make_unique<HandlerCompletion<decltype(handler)>>(std::move(handler));
          auto slot = completion->slot();
          auto id = start(std::move(request), std::move(completion));
          if (slot.is_connected()) {
            slot.assign([this, id](asio::cancellation_type type) {
              if (type != asio::cancellation_type::none) cancel(id);
            });
          }
        },
        token, std::move(request));
  }

  // How the completion of one transfer reaches its waiting caller.
  struct Completion {
    virtual ~Completion() = default;
    virtual void complete(WireResponse response) = 0;
  };

 private:
  struct Transfer;
  template <class Handler>
  struct HandlerCompletion;

  std::uint64_t start(WireRequest request, std::unique_ptr<Completion> completion);
  void cancel(std::uint64_t id);
  void run();
  void admit_and_cancel();
  void collect_finished();

  CURLM* multi_;
  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> incoming_;                       // guarded by mutex_
  std::unordered_set<std::uint64_t> cancelled_;                          // guarded by mutex_
  std::uint64_t next_id_ = 1;                                            // guarded by mutex_
  bool stopping_ = false;                                                // guarded by mutex_
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;  // driver thread only
  std::thread driver_;
};

template <class Handler>
struct Transport::HandlerCompletion : Transport::Completion {
  explicit HandlerCompletion(Handler h)
      : handler(std::move(h)),
        work(asio::prefer(asio::get_associated_executor(handler),
                          asio::execution::outstanding_work.tracked)) {}

  asio::cancellation_slot slot() { return asio::get_associated_cancellation_slot(handler); }

  void complete(WireResponse response) override {
    auto executor = work;
    asio::post(executor, [h = std::move(handler), r = std::move(response),
                          w = std::move(work)]() mutable { std::move(h)(std::move(r)); });
  }

  Handler handler;
  decltype(asio::prefer(asio::get_associated_executor(std::declval<Handler&>()),
                        asio::execution::outstanding_work.tracked)) work;
};

}  // namespace engine
