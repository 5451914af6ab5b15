/*
 * Owns the CLIPBOARD selection from a thread with its own display connection and records each
 * format requested. The starting call blocks until that thread reports whether it got the
 * selection; the thread then answers requests, or only notes them, until the destructor wakes it
 * through a pipe. The list of formats is shared between threads under a mutex.
 */
#include "x_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <future>
#include <stdexcept>

namespace smoke {
namespace {

// The text in Latin-1, as the STRING format carries it; characters beyond it become '?'.
std::string latin1(const std::string& utf8) {
  // The lead byte gives the sequence length. Two-byte "é" (C3 A9) becomes 0xE9, which fits; "ş"
  // (C5 9F) becomes 0x15F and turns into '?'. Longer sequences give a single '?' however many
  // bytes they take.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 2 && i + 1 < utf8.size()) {
      const unsigned code =
          ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += code < 0x100 ? static_cast<char>(code) : '?';
    } else {
      out += length == 1 ? utf8[i] : '?';
    }
    i += length;
  }
  return out;
}

// The server assigns these numbers, so they are looked up by name on each connection; STRING is
// predefined as XA_STRING.
struct Formats {
  Atom targets;
  Atom utf8;
  Atom text;
};

void put(Display* x, Window window, Atom property, Atom type, const std::string& bytes) {
  XChangeProperty(x, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
}

// Answers one request for the selection: the list of formats, or the text in one of them; any
// other format is refused.
void answer(Display* x, const XSelectionRequestEvent& request, const Formats& formats,
            const std::string& text) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // Requestors of old give no property: the format's name stands for it.
  reply.property = request.property != 0 ? request.property : request.target;
  if (request.target == formats.targets) {
    // Xlib takes 32-bit format data as an array of longs, which is what Atom is, so the array can
    // be passed as it stands.
    const Atom offered[] = {formats.targets, formats.utf8, XA_STRING, formats.text};
    XChangeProperty(x, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 4);
  } else if (request.target == formats.utf8 || request.target == formats.text) {
    // A request for TEXT is answered in UTF-8, and the property's type tells the requestor so.
    put(x, request.requestor, reply.property, formats.utf8, text);
  } else if (request.target == XA_STRING) {
    put(x, request.requestor, reply.property, XA_STRING, latin1(text));
  } else {
    // A zero property in the notification is how a refusal is told.
    reply.property = 0;
  }
  // Sent after the property is written, because the requestor reads it as soon as this event
  // arrives.
  XSendEvent(x, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(x);
}

// Answers requests with `text` until something is written to `stop_fd`; without a text, notes
// them and leaves them unanswered.
void serve(Display* x, const std::optional<std::string>& text, int stop_fd,
           const std::function<void(std::string)>& note) {
  const Formats formats{XInternAtom(x, "TARGETS", False), XInternAtom(x, "UTF8_STRING", False),
                        XInternAtom(x, "TEXT", False)};
  while (true) {
    // Xlib's own queue is emptied before polling: events it has already read no longer make the
    // socket readable, and the poll would sleep over them.
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type != SelectionRequest) continue;
      char* name = XGetAtomName(x, event.xselectionrequest.target);
      // Noted before the answer, so a requestor that has its text finds its format already in the
      // list.
      note(name != nullptr ? name : "");
      if (name != nullptr) XFree(name);
      if (text) answer(x, event.xselectionrequest, formats, *text);
    }
    // Waits without a timeout, so only the X connection or the stop pipe ends it. After an
    // interrupted call revents is still zero and the loop goes round again.
    pollfd watched[] = {{ConnectionNumber(x), POLLIN, 0}, {stop_fd, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0 && errno != EINTR) return;
    if (watched[1].revents != 0) return;
  }
}

}  // namespace

std::unique_ptr<ClipboardOwner> ClipboardOwner::start(const std::string& display,
                                                      std::string text) {
  return take(display, std::move(text));
}

// No text differs from an empty text, which would still be answered.
std::unique_ptr<ClipboardOwner> ClipboardOwner::start_silent(const std::string& display) {
  return take(display, std::nullopt);
}

std::unique_ptr<ClipboardOwner> ClipboardOwner::take(const std::string& display,
                                                     std::optional<std::string> text) {
  std::unique_ptr<ClipboardOwner> owner(new ClipboardOwner());
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  owner->stop_read_.reset(fds[0]);
  owner->stop_write_.reset(fds[1]);
  std::promise<bool> taken;
  auto ready = taken.get_future();
  // Xlib is used on this thread alone, from opening the display to closing it.
  owner->thread_ = std::thread([self = owner.get(), display, text = std::move(text), &taken] {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return taken.set_value(false);
    // The window is never mapped; it exists to own the selection and receive its requests.
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    XSetSelectionOwner(x, clipboard, window, CurrentTime);
    // Setting the owner returns no verdict, so the server is asked who holds the selection now.
    const bool owned = XGetSelectionOwner(x, clipboard) == window;
    // The promise lives on the caller's stack and must not be touched after this, since take() may
    // return.
    taken.set_value(owned);
    if (owned) {
      serve(x, text, self->stop_read_.get(), [self](std::string format) { self->note(format); });
    }
    XCloseDisplay(x);
  });
  if (!ready.get()) throw std::runtime_error("the clipboard could not be taken on " + display);
  return owner;
}

// Joins here, before any member is destroyed, because the thread still uses the pipe, the mutex
// and the list.
ClipboardOwner::~ClipboardOwner() {
  const char stop = 0;
  (void)!::write(stop_write_.get(), &stop, 1);
  thread_.join();
}

void ClipboardOwner::note(std::string format) {
  std::lock_guard lock(mutex_);
  requested_.push_back(std::move(format));
}

// Returns a copy made under the lock, so the caller can read it while requests keep coming.
std::vector<std::string> ClipboardOwner::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

}  // namespace smoke
