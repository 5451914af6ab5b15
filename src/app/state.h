// The application's shared state: created once at start-up, alive until the process ends, handed
// by reference to the commands that need it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/cookie_jar.h"
#include "support/guarded.h"
#include "uploads/allowed_files.h"

namespace app {

// Running sends by request id, each with the action that cancels it.
using Requests = tolvane::Guarded<std::map<std::string, std::function<void()>>>;
// Cookie jars by cookie scope.
using Sessions = tolvane::Guarded<std::map<std::string, std::shared_ptr<engine::CookieJar>>>;

struct State {
  // Set once quitting or restarting has begun; from then on exit requests pass.
  std::atomic<bool> shutdown{false};
  // Set, under the Requests lock, once the application is ending: no send starts any more.
  std::atomic<bool> closing{false};
  Requests requests;
  Sessions sessions;
  uploads::AllowedFiles allowed_files;
};

}  // namespace app
