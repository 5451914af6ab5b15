// The update service as the page calls it, through the shell's permission list:
//
//   "plugin:updater|check"                 {timeout?: ms}  → null, or {rid, version,
//                                          currentVersion, date, notes} of the offered update
//   "plugin:updater|download"              {rid}           → null once the package is held
//   "plugin:updater|install"               {rid}           → null once the executable is replaced
//   "plugin:updater|download_and_install"  {rid}           → both in one call
//   "plugin:resources|close"               {rid}           → null; forgets the update
//
// A download sends the event kDownloadEvent to the page: {rid, event: "Started",
// contentLength: n or null} once, {rid, event: "Progress", chunkLength: n} per chunk received,
// then {rid, event: "Finished"}. Checks, downloads and installs run one at a time on the
// service's own thread; release answers at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "shell/shell.h"
#include "shell/updater/updater.h"
#include "support/guarded.h"

namespace asio {
class thread_pool;
}

namespace updater {

inline constexpr std::string_view kDownloadEvent = "tolvane-update-download";
// A check without a time-out of its own.
inline constexpr std::chrono::milliseconds kDefaultCheckTimeout{30'000};

class Service {
 public:
  // Sends an event with a payload to the page; called from the service's thread.
  using Emit = std::function<void(std::string_view event, const json::Value& payload)>;

  // Settings that do not hold (no HTTPS endpoint, an unreadable key) do not stop the program:
  // every call is then rejected with what is wrong.
  Service(Settings settings, Emit emit);
  // Stops a running transfer and waits for the service's thread.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Takes a call addressed to this service and answers it; false for any other name.
  bool handle(shell::Call& call);

 private:
  struct Entry {
    std::uint64_t rid = 0;
    Update update;
    std::optional<std::string> package;  // touched only on the service's thread
  };

  void check(shell::Call& call);
  void download(shell::Call& call, bool install_after);
  void install(shell::Call& call);
  void release(shell::Call& call);
  // The update the call names by its "rid"; null, with the call rejected, when there is none.
  std::shared_ptr<Entry> named_entry(shell::Call& call);
  tolvane::Result<void> fetch_package(Entry& entry);
  tolvane::Result<void> install_package(const Entry& entry);
  template <class Work>
  void run(Work work);

  std::optional<Updater> updater_;
  std::string unavailable_;  // why updater_ is missing
  Emit emit_;
  std::atomic<bool> stopping_{false};
  tolvane::Guarded<std::map<std::uint64_t, std::shared_ptr<Entry>>> entries_;
  std::atomic<std::uint64_t> next_rid_{1};
  std::unique_ptr<asio::thread_pool> worker_;
};

}  // namespace updater
