#include "support/loopback_server.h"

#include <poll.h>
#include <signal.h>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "support/connection.h"
#include "support/connection_threads.h"
#include "support/listener.h"
#include "support/openssl_handles.h"
#include "support/stop_signal.h"
#include "support/tls_transport.h"
#include "support/transport.h"
#include "support/unique_fd.h"

namespace loopback {

struct Server::State {
  Handler handler;
  detail::SslCtxPtr tls;  // empty for plain HTTP
  detail::StopSignal stop;
  detail::UniqueFd listener;
  std::uint16_t port = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable recorded;
  std::vector<Request> requests;  // guarded by mutex
  std::size_t connections = 0;    // guarded by mutex

  std::thread acceptor;
  detail::ConnectionThreads threads;  // used by the acceptor only, until it has been joined

  void accept_loop();
  void serve(detail::UniqueFd socket);
  Reply record_and_answer(const Request& request);
};

namespace {

// A peer that closes early must cost a failed write, not the process: SIGPIPE stays blocked on
// the server's threads (the connection threads inherit the mask from the acceptor).
void block_sigpipe_on_this_thread() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

std::string make_url(bool tls, std::string_view host, std::uint16_t port, std::string_view path) {
  std::string url = tls ? "https://" : "http://";
  url += host;
  url += ":" + std::to_string(port);
  if (!path.starts_with('/')) url += '/';
  url += path;
  return url;
}

}  // namespace

void Server::State::accept_loop() {
  block_sigpipe_on_this_thread();
  while (stop.wait_ready(listener.get(), POLLIN)) {
    detail::UniqueFd socket = detail::accept_connection(listener.get());
    if (!socket) {
      // Out of descriptors, or the client gave up first: try again shortly, not in a spin.
      stop.sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    {
      std::lock_guard lock(mutex);
      ++connections;
    }
    try {
      threads.start([this, socket = std::make_shared<detail::UniqueFd>(std::move(socket))] {
        serve(std::move(*socket));
      });
    } catch (const std::exception&) {
      // Without a thread the connection is dropped; the client sees it closed.
    }
  }
  threads.join_all();
}

void Server::State::serve(detail::UniqueFd socket) {
  try {
    auto transport = tls ? detail::tls_transport(std::move(socket), tls.get(), stop)
                         : detail::plain_transport(std::move(socket), stop);
    if (!transport) return;
    detail::serve_connection(
        *transport, [this](const Request& request) { return record_and_answer(request); }, stop);
  } catch (...) {
    // Nothing may leave a connection thread; the connection just ends.
  }
}

Reply Server::State::record_and_answer(const Request& request) {
  {
    std::lock_guard lock(mutex);
    requests.push_back(request);
  }
  recorded.notify_all();
  return handler(request);
}

std::unique_ptr<Server> Server::start(Handler handler, const TestCa* tls) {
  auto state = std::make_unique<State>();
  state->handler = std::move(handler);
  if (tls != nullptr) state->tls = detail::server_tls_context(*tls);
  state->listener = detail::listen_on_loopback();
  state->port = detail::local_port(state->listener.get());
  state->acceptor = std::thread([raw = state.get()] { raw->accept_loop(); });
  return std::unique_ptr<Server>(new Server(std::move(state)));
}

Server::Server(std::unique_ptr<State> state) : state_(std::move(state)) {}

Server::~Server() {
  state_->stop.trigger();
  state_->acceptor.join();
}

std::uint16_t Server::port() const {
  return state_->port;
}

std::string Server::url(std::string_view path) const {
  return make_url(state_->tls != nullptr, "127.0.0.1", state_->port, path);
}

std::string Server::localhost_url(std::string_view path) const {
  return make_url(state_->tls != nullptr, "localhost", state_->port, path);
}

std::vector<Request> Server::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

bool Server::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  return state_->recorded.wait_for(lock, timeout, [&] { return state_->requests.size() >= count; });
}

std::size_t Server::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections;
}

}  // namespace loopback
