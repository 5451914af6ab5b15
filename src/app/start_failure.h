// The messages of a start that ends before the event loop, in Turkish and in English, for the
// system language to choose between (shell::report_start_failure).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kStartFailed = "Uygulama başlatılamadı";

struct StartFailure {
  std::string turkish;
  std::string english;
};

// A build that failed: "Uygulama başlatılamadı" followed by ": " and the shell's `error`. In the
// English text, each of the known phrases that leads `error` or follows one of them after ": " is
// in English; the rest (a folder, the system's reason, a text no phrase knows) is kept as it is.
StartFailure start_failure(std::string_view error);

// A start that found the application running on `data_folder` with no session bus to hand over
// by.
StartFailure already_running(const std::filesystem::path& data_folder);

}  // namespace app
