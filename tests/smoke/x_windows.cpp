// The X server's side of the window tests, apart from the rest of the driver: Xlib's macros
// (None, Bool, Status) would rewrite the names of the JSON tree.
// clang-format off
#include "desktop_session.h"  // before Xlib.h, whose macros would rewrite it
// clang-format on

#include <X11/Xlib.h>

#include <functional>
#include <stdexcept>

namespace smoke {

int windows_titled(const std::string& display, std::string_view title) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) throw std::runtime_error("cannot open the display " + display);
  // A window may go away while it is looked at: that is no error here.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Atom name_atom = XInternAtom(x, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  int count = 0;
  std::function<void(Window)> walk = [&](Window window) {
    Atom type = None;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, name_atom, 0, 1024, False, utf8, &type, &format, &length,
                           &after, &data) == Success &&
        data != nullptr) {
      if (std::string_view(reinterpret_cast<const char*>(data), length) == title) ++count;
      XFree(data);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &n) == 0) return;
    for (unsigned int i = 0; i < n; ++i) walk(children[i]);
    if (children != nullptr) XFree(children);
  };
  walk(DefaultRootWindow(x));
  XSync(x, False);
  XSetErrorHandler(previous);
  XCloseDisplay(x);
  return count;
}

bool window_manager_running(const std::string& display) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return false;
  XWindowAttributes root{};
  const bool managed = XGetWindowAttributes(x, DefaultRootWindow(x), &root) != 0 &&
                       (root.all_event_masks & SubstructureRedirectMask) != 0;
  XCloseDisplay(x);
  return managed;
}

}  // namespace smoke
