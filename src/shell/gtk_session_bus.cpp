/*
 * Finds the session bus through environment variables and rewrites them for the libraries that
 * connect on their own. The lookup reads the address variable first and the runtime folder second.
 * A setter has to run before connect_session_bus, because GIO takes the address from the
 * environment when it first connects.
 */
#include "shell/gtk_session_bus.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

// $XDG_RUNTIME_DIR/bus as GIO takes it: followed through a link, a socket that belongs to this
// user.
std::optional<std::string> runtime_folder_bus() {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return std::nullopt;
  gchar* bus = g_build_filename(runtime, "bus", nullptr);
  std::optional<std::string> address;
  GStatBuf found;
  if (g_stat(bus, &found) == 0 && S_ISSOCK(found.st_mode) && found.st_uid == ::geteuid()) {
    // Some characters, such as a comma, have a meaning of their own in a D-Bus address, so the
    // path is escaped.
    gchar* escaped = g_dbus_address_escape_value(bus);
    address = std::string("unix:path=") + escaped;
    g_free(escaped);
  }
  g_free(bus);
  return address;
}

}  // namespace

std::optional<std::string> named_session_bus() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return std::string(address);
  return runtime_folder_bus();
}

void use_session_bus(const std::string& address) {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
}

void disable_session_bus() {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE);
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
}

SessionBus connect_session_bus() {
  GError* error = nullptr;
  SessionBus bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  // The reason is dropped: a null bus is the whole answer.
  if (error != nullptr) g_error_free(error);
  return bus;
}

}  // namespace shell
