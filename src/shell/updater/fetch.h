// One HTTPS GET of the update service with libcurl: HTTPS only (redirects too, at most five),
// the server verified against the system's trusted roots (read for each fetch, as the engine
// reads them), a 200 answer required, the body capped.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/updater/failure.h"
#include "support/result.h"

namespace updater {

struct FetchOptions {
  std::chrono::milliseconds timeout{0};  // the whole transfer; 0: none
  std::size_t max_bytes = 0;             // a longer body fails with too_large
  Failure too_large = Failure::PackageTooLarge;
  // Called once, before the first chunk, with the announced length when there is one.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::size_t chunk_length)> on_chunk;
  const std::atomic<bool>* cancel = nullptr;  // set: the transfer stops as cancelled
};

// True when `url` is an absolute address with the scheme "https".
bool is_https(const std::string& url);

tolvane::Result<std::string> fetch(const std::string& url, const FetchOptions& options);

}  // namespace updater
