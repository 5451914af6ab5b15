// The guard that keeps a second instance of the application off a data folder in use: an exclusive
// lock on the folder itself, held as long as the instance runs. The lock belongs to the open
// folder, so it goes when the process ends however it ends, and no process the application starts
// inherits it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "support/result.h"

namespace shell {

// The failures of taking the lock; each is followed by ": ", the folder and the system's reason
// (system_language.h).
inline constexpr std::string_view kDataFolderNotOpened = "Uygulama veri klasörü açılamadı";
inline constexpr std::string_view kDataFolderNotLocked = "Uygulama veri klasörü kilitlenemedi";

class InstanceLock {
 public:
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Takes the lock on `folder`, which must exist: nullopt when another holder has it, a failure
  // (kDataFolderNotOpened, kDataFolderNotLocked) when the folder cannot be opened or locked at
  // all.
  static tolvane::Result<std::optional<InstanceLock>> take(const std::filesystem::path& folder);

  // Lets the lock go before the object does.
  void release();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace shell
