#include "shell/gtk_session_bus.h"

#include <glib/gstdio.h>

namespace shell {

bool session_bus_named() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  gchar* bus = g_build_filename(runtime, "bus", nullptr);
  GStatBuf found;
  const bool named = g_stat(bus, &found) == 0;
  g_free(bus);
  return named;
}

void disable_session_bus() {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE);
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
}

SessionBus connect_session_bus() {
  GError* error = nullptr;
  SessionBus bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (error != nullptr) g_error_free(error);
  return bus;
}

}  // namespace shell
