// The rule a secret reference keeps before it may name a credential-store item.
#pragma once

#include <cstddef>
#include <string_view>

namespace vault {

inline constexpr std::string_view kReferencePrefix = "zintu.";
inline constexpr std::size_t kMaxReferenceBytes = 160;

// True for 6 to 160 bytes that begin with "zintu." and hold only ASCII letters, ASCII digits,
// "-" and ".".
bool is_reference(std::string_view reference);

}  // namespace vault
