// The session bus as the application finds it at start. When the session names none (an ssh
// session, a bare X server), the D-Bus libraries, GIO's and libdbus, start one at the first
// connection (dbus-launch --autolaunch), and that bus starts the accessibility bus and the keyring
// for whoever asks; all of it outlives the application. Parts of the toolkit and the web engine
// connect on their own, beyond the application's reach, so the environment they read must say
// which bus there is, or that there is none. A bus that is named but does not answer starts
// nothing: the libraries start one only when none is named.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

namespace shell {

struct ConnectionUnref {
  void operator()(GDBusConnection* bus) const { g_object_unref(bus); }
};
using SessionBus = std::unique_ptr<GDBusConnection, ConnectionUnref>;

// The address of the session bus the session names: a non-empty DBUS_SESSION_BUS_ADDRESS, or
// else the user's bus at $XDG_RUNTIME_DIR/bus, where the libraries look when the variable is
// unset, when what is there is a socket of this user's or a link to one ("unix:path=..."). A file
// or folder left there, a dangling link or another user's socket is no bus: the libraries pass
// it by and start one of their own. Whether the bus answers is not asked.
std::optional<std::string> named_session_bus();

// For a start whose session names a bus: `address` becomes the session's, for this process and
// the web engine's. The libraries then agree on it: libdbus (the toolkit's accessibility bridge)
// takes $XDG_RUNTIME_DIR/bus only when it is the socket itself, not a link to one, and would
// start a bus of its own beside the one GIO follows the link to. It sets an environment variable,
// so it runs before the toolkit and the web engine start threads of their own.
void use_session_bus(const std::string& address);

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
