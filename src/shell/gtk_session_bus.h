// The session bus as the application finds it at start. When the session names none (an ssh
// session, a bare X server), the D-Bus libraries, GIO's and libdbus, start one at the first
// connection (dbus-launch --autolaunch), and that bus starts the accessibility bus and the keyring
// for whoever asks; all of it outlives the application. Parts of the toolkit and the web engine
// connect on their own, beyond the application's reach, so without a bus the environment they
// read says there is none. A bus that is named but does not answer starts nothing: the libraries
// start one only when none is named.
#pragma once

#include <gio/gio.h>

#include <memory>

namespace shell {

struct ConnectionUnref {
  void operator()(GDBusConnection* bus) const { g_object_unref(bus); }
};
using SessionBus = std::unique_ptr<GDBusConnection, ConnectionUnref>;

// A non-empty DBUS_SESSION_BUS_ADDRESS, or the user's bus at $XDG_RUNTIME_DIR/bus, where the
// libraries look when the variable is unset. Whether that bus answers is not asked.
bool session_bus_named();

// For a start whose session names no bus: the session's address becomes the empty one, which GIO
// takes as given and fails to connect to (the toolkit's drag-and-drop check for the file transfer
// portal, the web engine's accessibility, the keyring, the settings store); the toolkit's
// accessibility bridge, which uses libdbus, where an empty address is no address, stays off; and
// the settings the file dialogs keep stay in memory, since the settings store writes through the
// bus. A value the user set for the last two is kept. The web engine's processes inherit all
// three. It sets environment variables, so it runs before the toolkit and the web engine start
// threads of their own.
void disable_session_bus();

// The session bus, connected; null when there is none to connect to or it does not answer.
SessionBus connect_session_bus();

}  // namespace shell
