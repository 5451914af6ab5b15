/*
 * Walks the process's own descriptor list in /proc/self/fd and keeps the IPv4 sockets whose peer
 * port matches, noting each one's close-on-exec flag.
 */
#include "support/client_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>

namespace loopback {

std::map<int, bool> client_sockets(std::uint16_t port) {
  std::map<int, bool> sockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::stoi(entry.path().filename());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // Plain files, pipes and listening sockets have no peer, so getpeername fails and they are
    // skipped.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    if (peer.sin_family != AF_INET || ntohs(peer.sin_port) != port) continue;
    const int flags = ::fcntl(fd, F_GETFD);
    sockets[fd] = flags >= 0 && (flags & FD_CLOEXEC) != 0;
  }
  return sockets;
}

}  // namespace loopback
