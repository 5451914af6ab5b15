#include "headless/fd_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace headless {

Source fd_source(int fd) {
  return [fd](std::span<char> into) -> tolvane::Result<std::size_t> {
    while (true) {
      ssize_t got = ::read(fd, into.data(), into.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return tolvane::fail(std::strerror(errno));
    }
  };
}

tolvane::Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return tolvane::fail(std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

}  // namespace headless
