// The X server's side of the window tests, apart from the rest of the driver: Xlib's macros
// (None, Bool, Status) would rewrite the names of the JSON tree.
// clang-format off
#include "desktop_session.h"  // before Xlib.h, whose macros would rewrite it
// clang-format on

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace smoke {

namespace {

// Calls `visit` with every window of the display titled `title`, mapped or not.
void each_window_titled(Display* x, std::string_view title,
                        const std::function<void(Window)>& visit) {
  const Atom name_atom = XInternAtom(x, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  std::function<void(Window)> walk = [&](Window window) {
    Atom type = None;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, name_atom, 0, 1024, False, utf8, &type, &format, &length,
                           &after, &data) == Success &&
        data != nullptr) {
      const bool titled = std::string_view(reinterpret_cast<const char*>(data), length) == title;
      XFree(data);
      if (titled) visit(window);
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
}

// Presses and releases the key that types `c`, with Shift held when the key's first level is
// another character.
void type_key(Display* x, char c) {
  const auto symbol = c == '\t' ? XK_Tab : static_cast<KeySym>(static_cast<unsigned char>(c));
  const KeyCode code = XKeysymToKeycode(x, symbol);
  if (code == 0) throw std::runtime_error(std::string("no key types ") + c);
  const bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != symbol;
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(x, shift, True, CurrentTime);
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(x, shift, False, CurrentTime);
}

// Moves the pointer to `at` on the screen. Without a window manager nothing gives the focus, so
// the window under the pointer takes it.
void move_to(Display* x, std::pair<int, int> at) {
  XTestFakeMotionEvent(x, DefaultScreen(x), at.first, at.second, CurrentTime);
  Window root = 0;
  Window under = 0;
  int ignored = 0;
  unsigned int mask = 0;
  XQueryPointer(x, DefaultRootWindow(x), &root, &under, &ignored, &ignored, &ignored, &ignored,
                &mask);
  if (under != 0) XSetInputFocus(x, under, RevertToParent, CurrentTime);
}

KeyCode key_code(Display* x, const std::string& name) {
  const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(name.c_str()));
  if (code == 0) throw std::runtime_error("no key " + name);
  return code;
}

void press_chord(Display* x, const std::vector<std::string>& keys) {
  for (const auto& key : keys) XTestFakeKeyEvent(x, key_code(x, key), True, CurrentTime);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    XTestFakeKeyEvent(x, key_code(x, *key), False, CurrentTime);
  }
}

void click(Display* x) {
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
}

}  // namespace

void perform(const std::string& display, const std::vector<Gesture>& gestures, milliseconds gap) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) throw std::runtime_error("cannot open the display " + display);
  const auto give = [&](const std::function<void()>& input) {
    input();
    XFlush(x);
    std::this_thread::sleep_for(gap);
  };
  for (const Gesture& gesture : gestures) {
    if (gesture.move_to) give([&] { move_to(x, *gesture.move_to); });
    for (int n = 0; n < gesture.clicks; ++n) give([&] { click(x); });
    for (const char c : gesture.text) give([&] { type_key(x, c); });
    if (!gesture.chord.empty()) give([&] { press_chord(x, gesture.chord); });
  }
  XSync(x, False);
  XCloseDisplay(x);
}

int windows_titled(const std::string& display, std::string_view title) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) throw std::runtime_error("cannot open the display " + display);
  // A window may go away while it is looked at: that is no error here.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  int count = 0;
  each_window_titled(x, title, [&](Window) { ++count; });
  XSync(x, False);
  XSetErrorHandler(previous);
  XCloseDisplay(x);
  return count;
}

bool press_keys_in_window(const std::string& display, std::string_view title,
                          const std::vector<std::string>& keys) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) throw std::runtime_error("cannot open the display " + display);
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window target = 0;
  each_window_titled(x, title, [&](Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable) {
      target = window;
    }
  });
  if (target != 0) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, target, &attributes);
    XWarpPointer(x, 0, target, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSetInputFocus(x, target, RevertToParent, CurrentTime);
    press_chord(x, keys);
  }
  XSync(x, False);
  XSetErrorHandler(previous);
  XCloseDisplay(x);
  return target != 0;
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
