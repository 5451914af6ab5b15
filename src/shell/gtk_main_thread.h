// Running code from GLib's main loop safely: callback bodies that never let an exception unwind
// into GLib, and work handed to the main thread, which alone may touch toolkit objects.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>

namespace shell {

// Runs a callback body so that no exception ever unwinds into GLib: a failure is written to the
// standard error with `where` and goes no further.
template <class F>
void guarded(const char* where, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tolvane-api: %s: %s\n", where, error.what());
  } catch (...) {
    std::fprintf(stderr, "tolvane-api: %s: unknown failure\n", where);
  }
}

// Runs `work` on the main thread: at once when called there, else queued to the main loop. Work
// queued after the loop has ended never runs.
void on_main_thread(std::function<void()> work);

}  // namespace shell
