// One HTTP/1.1 request on the wire, driven by the caller's own event loop; the caller awaits the
// outcome on its executor and may cancel, which drops the connection at once.
#pragma once

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/records.h"
#include "engine/request_error.h"

typedef void CURL;
typedef void CURLM;
struct x509_store_st;

namespace engine {

class CookieJar;

// Makes every TLS connection of the client handle `easy` verify servers against `roots` alone,
// never the client library's own CA file or directory; `roots` must outlive its transfers.
void verify_against(CURL* easy, x509_store_st* roots);

// What to send: every header already final (names lower-case, in wire order). The client adds
// host, the jar's cookies, accept, accept-encoding and content-length, lower-case too, each only
// when the request lacks it.
struct WireRequest {
  std::string method;
  std::string url;   // serialised absolute URL
  std::string host;  // the host header's value: the URL's host and its port when not the default
  HeaderList headers;
  std::optional<std::string> cookies;  // the jar's cookie header value for this URL
  std::optional<std::string> body;
  std::chrono::milliseconds timeout{0};  // the whole request, head and body included
  std::chrono::milliseconds connect_timeout{0};
  std::shared_ptr<CookieJar> jar;          // stores the cookies the response sets; may be null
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
  // Transfers run on a strand of `executor`: the HTTP client's sockets and timers are waited
  // for by that executor's own event loop, so no extra thread sits between caller and network.
  explicit Transport(asio::any_io_executor executor);
  // Only once the executor no longer runs handlers (its pool stopped or joined); transfers still
  // running are dropped without completing.
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Sends `request`; completes with a WireResponse on the handler's executor. A cancellation
  // through the handler's slot ends the transfer at once, closing its connection, and completes
  // it as Cancelled.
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
  struct Socket;
  template <class Handler>
  struct HandlerCompletion;

  std::uint64_t start(WireRequest request, std::unique_ptr<Completion> completion);
  void cancel(std::uint64_t id);

  // The client's callbacks: which socket events it wants, and when it next needs a call.
  static int on_socket(void* easy, int fd, int what, void* self, void* socket_data);
  static int on_timer(CURLM* multi, long timeout_ms, void* self);
  void watch(int fd, int what);
  void arm(const std::shared_ptr<Socket>& socket);
  // Lets the client act on a socket event (or its timer) and completes finished transfers.
  void act(int fd, int events);
  void collect_finished();

  asio::strand<asio::any_io_executor> strand_;
  asio::steady_timer timer_;
  bool timer_armed_ = false;  // strand only
  CURLM* multi_;
  std::atomic<std::uint64_t> next_id_{1};
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;  // strand only
  std::unordered_map<int, std::shared_ptr<Socket>> sockets_;             // strand only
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
