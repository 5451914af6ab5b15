// The message of a start that failed before the event loop: "Uygulama başlatılamadı" followed
// by the shell's error, and the same in English for a system whose language is not Turkish.
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kStartFailed = "Uygulama başlatılamadı";

struct StartFailure {
  std::string turkish;  // also what standard error gets
  std::string english;
};

// `error` follows kStartFailed and ": ". In the English text, each of the known phrases that
// leads `error` or follows one of them after ": " is in English; the rest (a folder, the system's
// reason, a text no phrase knows) is kept as it is.
StartFailure start_failure(std::string_view error);

}  // namespace app
