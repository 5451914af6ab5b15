// One instance per user: the application identifier owned on the session bus, a later start
// handed over to the running instance, and the data folder's lock for when no bus decides.
#include <cstdio>
#include <utility>

#include "shell/data_folders.h"
#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"

namespace shell {
namespace {

// Another start asked for the application: its window comes forward, from the taskbar too.
void on_activate(GApplication*, gpointer data) {
  guarded("activate", [&] {
    auto* impl = static_cast<App::Impl*>(data);
    if (impl->window == nullptr) return;
    gtk_window_deiconify(GTK_WINDOW(impl->window));
    gtk_window_present(GTK_WINDOW(impl->window));
  });
}

}  // namespace

tolvane::Result<std::optional<AlreadyRunning>> App::Impl::claim_instance(
    const std::filesystem::path& data_folder, bool on_session_bus) {
  // Without a session bus there is nothing to register on: the lock alone decides.
  if (on_session_bus) {
    instance = gtk_application_new(settings.identifier.c_str(), GApplicationFlags{});
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(instance), nullptr, &error)) {
      // A bus that will not have us is no reason not to start: the folder's lock still guards it.
      std::fprintf(stderr, "tolvane-api: %s\n", error->message);
      g_error_free(error);
    } else if (g_application_get_is_remote(G_APPLICATION(instance))) {
      g_application_activate(G_APPLICATION(instance));
      if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(instance))) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      }
      return std::optional(AlreadyRunning::HandedOver);
    } else {
      g_signal_connect(instance, "activate", G_CALLBACK(&on_activate), this);
    }
  }
  auto folder = owner_only_folder(data_folder);
  if (!folder) return tolvane::Error{folder.error()};
  auto lock = InstanceLock::take(*folder);
  if (!lock) return tolvane::Error{lock.error()};
  if (!lock->has_value()) return std::optional(AlreadyRunning::DataFolderInUse);
  data_lock = std::move(*lock);
  return std::optional<AlreadyRunning>();
}

void App::Impl::leave_instance() {
  data_lock.reset();
  if (instance == nullptr) return;
  g_signal_handlers_disconnect_by_data(instance, this);
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(instance));
  if (bus == nullptr) return;
  GVariant* released = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", settings.identifier.c_str()), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (released != nullptr) g_variant_unref(released);
}

}  // namespace shell
