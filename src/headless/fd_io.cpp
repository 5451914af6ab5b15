/*
 * Hides interrupted calls and short writes from the callers. A read hands back whatever one
 * successful call delivers, while a write loops until the last piece is out; the single-buffer
 * write goes through the gathered one, so both share its retry and error handling.
 */
#include "headless/fd_io.h"

#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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
  return write_all(fd, {bytes});
}

tolvane::Result<void> write_all(int fd, std::initializer_list<std::string_view> pieces) {
  std::vector<iovec> left;
  for (std::string_view piece : pieces) {
    if (!piece.empty()) left.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
  }
  std::size_t first = 0;  // the first piece not wholly written
  while (first < left.size()) {
    // writev refuses more than IOV_MAX pieces in one call, so a longer list goes out over several
    // rounds.
    int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
    ssize_t put = ::writev(fd, left.data() + first, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      return tolvane::fail(std::strerror(errno));
    }
    auto written = static_cast<std::size_t>(put);
    while (first < left.size() && written >= left[first].iov_len) written -= left[first++].iov_len;
    // With pieces of 10 and 5 bytes and 12 written, the first is passed and the second resumes 2
    // bytes in, with 3 left.
    if (first < left.size()) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + written;
      left[first].iov_len -= written;
    }
  }
  return {};
}

}  // namespace headless
