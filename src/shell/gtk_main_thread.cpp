#include "shell/gtk_main_thread.h"

#include <glib.h>

#include <utility>

namespace shell {

// GLib would run work queued when no thread owns the main context on the calling thread, and
// toolkit objects belong to the main thread alone: queued work only ever runs in the loop.
void on_main_thread(std::function<void()> work) {
  auto run = [](gpointer data) -> gboolean {
    guarded("main-thread task", [&] { (*static_cast<std::function<void()>*>(data))(); });
    return G_SOURCE_REMOVE;
  };
  auto drop = [](gpointer data) { delete static_cast<std::function<void()>*>(data); };
  auto* heap = new std::function<void()>(std::move(work));
  if (g_main_context_is_owner(g_main_context_default())) {
    run(heap);
    drop(heap);
    return;
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, run, heap, drop);
}

}  // namespace shell
