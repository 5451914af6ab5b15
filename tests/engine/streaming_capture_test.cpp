// A response far larger than the capture limit costs no more memory than the limit: reading
// stops once the buffer is full.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/limits.h"
#include "exchange_fixture.h"

namespace {

constexpr std::uint64_t kDeclared = 1ULL << 30;  // 1 GiB

// Serves one connection: a head declaring 1 GiB, then body bytes as fast as the client takes
// them, until the client goes away. Nothing of the body is held in memory.
class StreamingServer {
 public:
  StreamingServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StreamingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big"; }
  std::uint64_t sent() const { return sent_; }

 private:
  void serve() {
    int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    char request[4096];
    (void)::recv(client, request, sizeof request, 0);
    std::string head =
        "HTTP/1.1 200 OK\r\ncontent-type: application/octet-stream\r\ncontent-length: " +
        std::to_string(kDeclared) + "\r\n\r\n";
    (void)::send(client, head.data(), head.size(), MSG_NOSIGNAL);
    std::string chunk(64 * 1024, '\x5a');
    while (sent_ < kDeclared) {
      ssize_t wrote = ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (wrote <= 0) break;
      sent_ += static_cast<std::uint64_t>(wrote);
    }
    ::close(client);
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<std::uint64_t> sent_{0};
  std::thread thread_;
};

// Resident set size figures of this process, in bytes, from /proc.
std::uint64_t status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

TEST(StreamingCapture, AGigabyteResponseCostsLittleMoreThanTheCaptureLimit) {
  enginetest::Exchange exchange;
  // Warm up the client and its threads so only the exchange itself is measured.
  {
    StreamingServer warm;
    ASSERT_TRUE(exchange.send(enginetest::get(warm.url(), 60)).ok());
  }
  StreamingServer server;
  const std::uint64_t before = status_kib("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak from the current size
  auto result = exchange.send(enginetest::get(server.url(), 60));
  const std::uint64_t peak = status_kib("VmHWM");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result->truncated);
  EXPECT_EQ(result->size, engine::kCaptureLimit);
  EXPECT_LT(server.sent(), kDeclared / 8);  // reading stopped long before the end
  std::printf("peak RSS growth: %.1f MiB (capture limit 5 MiB)\n",
              static_cast<double>(peak - std::min(peak, before)) / (1024 * 1024));
  EXPECT_LE(peak - std::min(peak, before), engine::kCaptureLimit + 16u * 1024 * 1024)
      << "peak " << peak << " before " << before;
}

}  // namespace
