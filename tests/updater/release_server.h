// A release endpoint for tests: a loopback TLS server with its own test CA that serves a
// manifest at "/latest.json" and a package at "/package", each replaceable by the test, and
// updater settings that point at the server. While it lives, the CA is the system's trust store
// as OpenSSL sees it (SSL_CERT_FILE).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base64/base64.h"
#include "shell/updater/manifest.h"
#include "shell/updater/updater.h"
#include "support/loopback_server.h"
#include "updater/test_signer.h"

namespace updatertest {

// Points OpenSSL's default trust store at one CA file while it lives.
class ScopedTrustStore {
 public:
  explicit ScopedTrustStore(const std::filesystem::path& ca_file) {
    ::setenv("SSL_CERT_FILE", ca_file.c_str(), 1);
  }
  ~ScopedTrustStore() { ::unsetenv("SSL_CERT_FILE"); }
  ScopedTrustStore(const ScopedTrustStore&) = delete;
  ScopedTrustStore& operator=(const ScopedTrustStore&) = delete;
};

class ReleaseServer {
 public:
  explicit ReleaseServer(const std::filesystem::path& dir)
      : ca_(loopback::TestCa::create(dir / "ca")),
        trust_(ca_->ca_file()),
        server_(loopback::Server::start(
            [this](const loopback::Request& request) { return answer(request.target); },
            ca_.get())) {}

  // Serves `reply` at `target` from now on.
  void route(const std::string& target, loopback::Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(reply);
  }

  // A manifest offering `version` of `package`, signed by `signer` with a trusted comment naming
  // `signed_version` (the offered version when empty), at the server's own package address.
  void offer(const std::string& version, const std::string& package, const TestSigner& signer,
             std::string signed_version = {}) {
    if (signed_version.empty()) signed_version = version;
    const std::string signature =
        signer.sign(package, {.trusted_comment = "timestamp:1\tversion:" + signed_version});
    route("/latest.json", loopback::Reply::make(200, "OK", {{"content-type", "application/json"}},
                                                manifest(version, url("/package"), signature)));
    route("/package", loopback::Reply::make(200, "OK", {}, package));
  }

  static std::string manifest(const std::string& version, const std::string& package_url,
                              const std::string& signature) {
    return R"({"version":")" + version + R"(","notes":"Faster sends","pub_date":)" +
           R"("2025-01-31T12:00:00Z","platforms":{")" + std::string(updater::this_platform()) +
           R"(":{"url":")" + package_url + R"(","signature":")" + base64::encode(signature) +
           R"("}}})";
  }

  std::string url(const std::string& path) const { return server_->localhost_url(path); }
  loopback::Server& server() { return *server_; }

  updater::Settings settings(const TestSigner& signer, const std::filesystem::path& target) const {
    updater::Settings s;
    s.endpoint = url("/latest.json");
    s.pubkey = signer.pubkey_setting();
    s.current_version = "1.9.0";
    s.executable = target;
    return s;
  }

 private:
  loopback::Reply answer(const std::string& target) {
    std::lock_guard lock(mutex_);
    auto found = routes_.find(target);
    return found != routes_.end() ? found->second : loopback::Reply::make(404, "Not Found");
  }

  std::unique_ptr<loopback::TestCa> ca_;
  ScopedTrustStore trust_;
  std::mutex mutex_;
  std::map<std::string, loopback::Reply> routes_;
  std::unique_ptr<loopback::Server> server_;  // last: stops before the routes go
};

}  // namespace updatertest
