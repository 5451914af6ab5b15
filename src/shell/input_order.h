// The order of the user's input on its way into the page. The web engine hands the page key
// events and mouse events through separate queues, each sending its next event only once the
// page has taken the one before, and the shell runs menu shortcuts at once. So while the page is
// busy a click can overtake keys typed before it (and they land in the field it focuses, or in
// another record the same field now shows), a key can overtake a click, and a shortcut can
// overtake both.
//
// InputOrder keeps them in the order they were made: an event may go on while nothing is held
// and no event of another queue is still on its way to the page; otherwise it is held, and
// everything after it is held behind it, until the page has taken what went before (the page
// reports each key and mouse button it takes). A command that finishes later (a paste, which
// waits for the clipboard) holds everything after it until it has finished.
//
// Should the page never report an event (one the engine kept for itself), the wait would never
// end: the shell asks the page to answer a probe meanwhile, and when it has answered
// kProbesWithoutProgress probes in a row without taking anything, the events still counted as on
// their way are given up as taken. Each probe reaches the page behind the events sent before it,
// so a busy page only answers once it has got to them.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace shell {

class InputOrder {
 public:
  enum class Kind {
    key,      // a key press, which the page takes as a key down
    button,   // a mouse button press or release
    command,  // an editing or menu command the shell carries out on the page
    other,    // pointer motion, scrolling, key releases: nothing waits for them
  };
  // Passes a held event on: replays it, or carries out the command.
  using Release = std::function<void()>;

  static constexpr int kProbesWithoutProgress = 3;

  // Whether an event of `kind` may go on now; when not, hold() it. Events made by releasing a
  // held one (a shortcut that a replayed key activates) take that one's place in the order. While
  // a command is busy, only events that nothing waits for go on, and only while nothing is held.
  bool may_pass(Kind kind) const;
  // Holds an event until its turn; `release` is called then.
  void hold(Kind kind, Release release);
  // An event of `kind` went on into the page: keys and buttons are on their way until taken.
  void sent(Kind kind);
  // The page reports that it took a key or a button.
  void taken(Kind kind);
  // A command that finishes later has started or finished; nothing is released meanwhile.
  void set_busy(bool busy);
  // Releases the held events whose turn has come, in order.
  void release_ready();
  // Releases everything held, in order, whatever is on its way: the page has gone, or will not
  // take what it was sent.
  void release_all();
  // Forgets everything held and what is on its way, releasing nothing: the window is going.
  void drop();

  // Whether held events wait for the page to take events on their way, so a probe is wanted.
  bool waiting_for_page() const;
  // The page answered a probe. Once kProbesWithoutProgress answers in a row came with nothing
  // taken since the one before, what is still on its way counts as taken and the held events go on.
  void probe_answered();

  bool holding() const { return !held_.empty(); }

 private:
  struct Held {
    Kind kind;
    Release release;
  };

  // Whether events of `kind`'s queue are on their way to the page (for a command: of either).
  bool in_flight(Kind kind) const;
  // Whether an event of `kind` would overtake events of another queue still on their way.
  bool overtakes(Kind kind) const;
  void release_front();
  // Counts every event sent so far as taken.
  void give_up_in_flight();

  std::deque<Held> held_;
  std::size_t keys_sent_ = 0;
  std::size_t keys_taken_ = 0;
  std::size_t buttons_sent_ = 0;
  std::size_t buttons_taken_ = 0;
  bool busy_ = false;
  bool releasing_ = false;     // inside a release: events it makes come first
  std::size_t insert_at_ = 0;  // where such events are held
  std::size_t taken_at_probe_ = 0;
  int probes_without_progress_ = 0;
};

}  // namespace shell
