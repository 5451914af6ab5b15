// The event loop: the window made when it starts, exit and restart requests, termination signals
// as close requests with a grace, and what the loop leaves behind when it ends.
#include <glib-unix.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"
#include "shell/relaunch.h"

namespace shell {
namespace {

// How long the interface has to save and quit after a termination signal.
constexpr std::chrono::milliseconds kSignalGrace{10000};

// The window, then the Ready event, then the application's setup step; a failed setup ends the
// loop with status 1.
gboolean on_loop_started(gpointer data) {
  auto* self = static_cast<App::Impl*>(data);
  guarded("start", [&] {
    self->create_window();
    if (self->run_handler) {
      RunEvent ready;
      ready.kind = RunEvent::Kind::Ready;
      self->run_handler(*self->app, ready);
    }
    if (self->setup) {
      if (auto done = self->setup(*self->app); !done) {
        std::fprintf(stderr, "%s\n", done.error().c_str());
        self->ending = true;
        self->exit_status = 1;
        self->destroy_window();
        g_main_loop_quit(self->loop);
      }
    }
  });
  return G_SOURCE_REMOVE;
}

// An exit request waiting for the current callback to return.
struct QueuedExit {
  App::Impl* impl;
  int status;
  bool restart;
};

gboolean on_exit_queued(gpointer data) {
  auto* request = static_cast<QueuedExit*>(data);
  guarded("exit request", [&] {
    request->impl->request_exit(request->restart ? std::nullopt : std::optional(request->status),
                                request->restart);
  });
  return G_SOURCE_REMOVE;
}

// The interface has not quit in time: the process ends anyway, as a success.
gboolean on_grace_over(gpointer data) {
  guarded("signal grace", [&] {
    auto* impl = static_cast<App::Impl*>(data);
    impl->grace_timer = 0;
    impl->end(0, false);
  });
  return G_SOURCE_REMOVE;
}

gboolean on_signal(gpointer data) {
  guarded("signal", [&] {
    auto* impl = static_cast<App::Impl*>(data);
    impl->unwatch_signals();  // a second signal is not waited for
    impl->raise_close_request();
    impl->grace_timer =
        g_timeout_add(static_cast<guint>(kSignalGrace.count()), &on_grace_over, impl);
  });
  return G_SOURCE_REMOVE;
}

}  // namespace

void App::Impl::request_exit(std::optional<int> code, bool restart) {
  if (ending) return;
  RunEvent event;
  event.kind = RunEvent::Kind::ExitRequested;
  event.exit_code = code;
  if (run_handler) run_handler(*app, event);
  if (event.prevented) return;
  end(code.value_or(0), restart);
}

void App::Impl::end(int status, bool restart) {
  if (ending) return;
  ending = true;
  exit_status = status;
  restart_requested = restart;
  destroy_window();
  if (loop != nullptr) g_main_loop_quit(loop);
}

void App::Impl::queue_exit(int status, bool restart) {
  // An idle callback runs after the current callback (the command) has returned.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &on_exit_queued, new QueuedExit{this, status, restart},
                  [](gpointer data) { delete static_cast<QueuedExit*>(data); });
}

// Logging out, kill and a closed terminal send these. Each is a close request like the close
// button's, so the interface saves before it quits.
void App::Impl::watch_signals() {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    signal_watches.push_back(g_unix_signal_add(number, &on_signal, this));
  }
}

// Without a watch a signal has its default action again: it ends the process at once.
void App::Impl::unwatch_signals() {
  for (const guint watch : signal_watches) g_source_remove(watch);
  signal_watches.clear();
}

void App::Impl::stop_signal_handling() {
  unwatch_signals();
  if (grace_timer != 0) g_source_remove(grace_timer);
  grace_timer = 0;
}

int App::run(RunEventHandler on_run_event) {
  Impl& impl = *impl_;
  impl.run_handler = std::move(on_run_event);
  impl.loop = g_main_loop_new(nullptr, FALSE);
  g_idle_add(&on_loop_started, &impl);
  impl.watch_signals();
  g_main_loop_run(impl.loop);
  impl.stop_signal_handling();
  impl.dialogs.close();
  impl.leave_instance();
  return impl.exit_status;
}

bool App::restart_requested() const {
  return impl_->restart_requested;
}

tolvane::Result<void> App::replace_process() {
  impl_->end_engine();
  // The path recorded at start, not /proc/self/exe: after an update that names the replaced,
  // deleted file.
  return exec_again(impl_->executable);
}

void App::exit(int status) {
  impl_->queue_exit(status, false);
}

void App::restart() {
  impl_->queue_exit(0, true);
}

}  // namespace shell
