// Fixed limits of one exchange.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr std::uint64_t kMinTimeoutSeconds = 1;
inline constexpr std::uint64_t kMaxTimeoutSeconds = 300;
inline constexpr std::uint64_t kMaxConnectSeconds = 15;
inline constexpr std::size_t kTextBodyLimit = 20'971'520;      // 20 MiB
inline constexpr std::uint64_t kUploadFileLimit = 20'000'000;  // per file
inline constexpr std::uint64_t kMultipartTotalLimit = 20'000'000;
inline constexpr std::size_t kCaptureLimit = 5'242'880;  // 5 MiB of response body kept
inline constexpr std::size_t kMaxRedirects = 5;

}  // namespace engine
