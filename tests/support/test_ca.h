// A throwaway certificate authority for TLS tests: a self-signed CA and one server certificate it
// signed for DNS:localhost and IP:127.0.0.1, valid from an hour ago until a day from now. Each
// create() makes a new, unrelated CA, so a second one stands for "a CA the client does not trust".
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace loopback {

class TestCa {
 public:
  // Generates the keys (EC P-256) and certificates and writes them as PEM files into dir (made
  // when missing), under names unique to this CA. Throws std::runtime_error when that fails.
  static std::unique_ptr<TestCa> create(const std::filesystem::path& dir);

  // Removes the files it wrote.
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  // The CA certificate: what a client trusts, e.g. as SSL_CERT_FILE or a CA bundle option.
  std::filesystem::path ca_file() const { return ca_file_; }
  // The server certificate and its unencrypted private key, as the loopback server loads them.
  std::filesystem::path server_cert_file() const { return server_cert_file_; }
  std::filesystem::path server_key_file() const { return server_key_file_; }

 private:
  TestCa(const std::filesystem::path& dir, const std::string& tag);

  std::filesystem::path ca_file_;
  std::filesystem::path server_cert_file_;
  std::filesystem::path server_key_file_;
};

}  // namespace loopback
