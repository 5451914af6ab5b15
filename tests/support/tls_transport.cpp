/*
 * Carries a loopback connection's bytes over OpenSSL on the server side. server_tls_context()
 * prepares certificate, key and protocol choice; tls_transport() binds an accepted socket to such
 * a context and hands out a transport only after the handshake succeeded. Handshake, read and
 * write share one loop: clear the error queue, call OpenSSL, and let retry() choose between
 * waiting for the socket and giving up. The StopSignal is held by reference, so it must outlive
 * the transport.
 */
#include "support/tls_transport.h"

#include <poll.h>
#include <sys/socket.h>

#include <utility>

namespace loopback::detail {

namespace {

int select_http11(SSL*, const unsigned char** out, unsigned char* out_size,
                  const unsigned char* offered, unsigned int offered_size, void*) {
  // ALPN lists are length-prefixed: the byte 8, then the eight characters of http/1.1. The - 1
  // drops the literal's terminating NUL, leaving 9 bytes.
  static constexpr unsigned char kHttp11[] = "\x08http/1.1";
  unsigned char* selected = nullptr;
  int outcome = SSL_select_next_proto(&selected, out_size, kHttp11, sizeof kHttp11 - 1, offered,
                                      offered_size);
  // NOACK lets the handshake go on without ALPN when the client offers no protocol in common.
  if (outcome != OPENSSL_NPN_NEGOTIATED) return SSL_TLSEXT_ERR_NOACK;
  *out = selected;
  return SSL_TLSEXT_ERR_OK;
}

class TlsTransport final : public Transport {
 public:
  TlsTransport(UniqueFd socket, SslPtr ssl, const StopSignal& stop)
      : socket_(std::move(socket)), ssl_(std::move(ssl)), stop_(stop) {}

  bool handshake() {
    for (;;) {
      // SSL_get_error() also looks at the thread's error queue, so an entry left by an earlier
      // call could make a plain wait look like a failure.
      ERR_clear_error();
      int outcome = SSL_accept(ssl_.get());
      if (outcome == 1) return true;
      if (!retry(outcome)) return false;
    }
  }

  std::size_t read_some(char* data, std::size_t size) override {
    for (;;) {
      ERR_clear_error();
      std::size_t got = 0;
      int outcome = SSL_read_ex(ssl_.get(), data, size, &got);
      if (outcome == 1) return got;
      if (!retry(outcome)) return 0;
    }
  }

  bool write_all(std::string_view bytes) override {
    while (!bytes.empty()) {
      ERR_clear_error();
      std::size_t sent = 0;
      int outcome = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &sent);
      if (outcome == 1) {
        // The view shrinks only after a success, so a repeated call passes the same pointer and
        // length, as OpenSSL expects after a wait.
        bytes.remove_prefix(sent);
      } else if (!retry(outcome)) {
        return false;
      }
    }
    return true;
  }

  void finish() override {
    // One attempt at close_notify is enough: a peer that is not reading does not get to hold
    // the connection open.
    ERR_clear_error();
    if (SSL_is_init_finished(ssl_.get())) SSL_shutdown(ssl_.get());
    ::shutdown(socket_.get(), SHUT_WR);
  }

 private:
  // After an OpenSSL call that did not succeed: whether to repeat it, once the socket is ready.
  bool retry(int outcome) const {
    switch (SSL_get_error(ssl_.get(), outcome)) {
      case SSL_ERROR_WANT_READ:
        // OpenSSL picks the direction, not the caller: a TLS read may have to wait until the
        // socket is writable.
        return stop_.wait_ready(socket_.get(), POLLIN);
      case SSL_ERROR_WANT_WRITE:
        return stop_.wait_ready(socket_.get(), POLLOUT);
      default:
        return false;
    }
  }

  UniqueFd socket_;  // declared before ssl_, so the socket outlives the SSL object that uses it
  SslPtr ssl_;
  const StopSignal& stop_;
};

}  // namespace

SslCtxPtr server_tls_context(const TestCa& ca) {
  SslCtxPtr context(SSL_CTX_new(TLS_server_method()));
  if (!context) throw_openssl_error("SSL_CTX_new");
  SSL_CTX* ctx = context.get();
  if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_max_proto_version(ctx, TLS1_3_VERSION) != 1) {
    throw_openssl_error("setting the TLS versions");
  }
  if (SSL_CTX_use_certificate_chain_file(ctx, ca.server_cert_file().c_str()) != 1) {
    throw_openssl_error("loading " + ca.server_cert_file().string());
  }
  if (SSL_CTX_use_PrivateKey_file(ctx, ca.server_key_file().c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    throw_openssl_error("loading " + ca.server_key_file().string());
  }
  SSL_CTX_set_alpn_select_cb(ctx, select_http11, nullptr);
  return context;
}

std::unique_ptr<Transport> tls_transport(UniqueFd socket, SSL_CTX* context,
                                         const StopSignal& stop) {
  SslPtr ssl(SSL_new(context));
  // SSL_set_fd() does not take ownership of the descriptor; it stays with the UniqueFd, which
  // moves into the transport next.
  if (!ssl || SSL_set_fd(ssl.get(), socket.get()) != 1) return nullptr;
  auto transport = std::make_unique<TlsTransport>(std::move(socket), std::move(ssl), stop);
  if (!transport->handshake()) return nullptr;
  return transport;
}

}  // namespace loopback::detail
