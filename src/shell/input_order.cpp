/*
 * Counts keys and buttons sent against those taken, and queues what would overtake them. A caller
 * asks may_pass(), then either passes the event on and calls sent(), or hands it to hold(). After
 * taken() or set_busy(false), release_ready() must be called for held events to move.
 */
#include "shell/input_order.h"

#include <algorithm>

namespace shell {

bool InputOrder::in_flight(Kind kind) const {
  switch (kind) {
    case Kind::key:
      return keys_sent_ > keys_taken_;
    case Kind::button:
      return buttons_sent_ > buttons_taken_;
    case Kind::command:
      return in_flight(Kind::key) || in_flight(Kind::button);
    case Kind::other:
      return false;
  }
  return false;
}

// Events of one queue can't overtake each other, so a key looks only at buttons and a button only
// at keys.
bool InputOrder::overtakes(Kind kind) const {
  switch (kind) {
    case Kind::key:
      return in_flight(Kind::button);
    case Kind::button:
      return in_flight(Kind::key);
    case Kind::command:
      return in_flight(Kind::command);
    case Kind::other:
      return false;
  }
  return false;
}

bool InputOrder::may_pass(Kind kind) const {
  if (!releasing_ && (!held_.empty() || (busy_ && kind != Kind::other))) return false;
  return !overtakes(kind);
}

void InputOrder::hold(Kind kind, Release release) {
  if (releasing_) {
    // With C held, a release that makes A and then B puts them at 0 and 1, giving A, B, C.
    held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(insert_at_++),
                 Held{kind, std::move(release)});
  } else {
    held_.push_back(Held{kind, std::move(release)});
  }
}

void InputOrder::sent(Kind kind) {
  if (kind == Kind::key) ++keys_sent_;
  if (kind == Kind::button) ++buttons_sent_;
}

void InputOrder::taken(Kind kind) {
  // More reports than events counted (a key the engine made up for an input method) must not
  // count for an event still on its way.
  if (kind == Kind::key) keys_taken_ = std::min(keys_taken_ + 1, keys_sent_);
  // With 2 sent and 2 taken, a stray report leaves 2, so the third event still shows as 3 > 2.
  if (kind == Kind::button) buttons_taken_ = std::min(buttons_taken_ + 1, buttons_sent_);
}

void InputOrder::give_up_in_flight() {
  keys_taken_ = keys_sent_;
  buttons_taken_ = buttons_sent_;
}

void InputOrder::set_busy(bool busy) {
  busy_ = busy;
}

void InputOrder::release_front() {
  Held front = std::move(held_.front());
  // Popped before it runs, so position 0 is the next event in line when the release calls hold().
  held_.pop_front();
  releasing_ = true;
  insert_at_ = 0;
  front.release();
  releasing_ = false;
}

void InputOrder::release_ready() {
  if (releasing_) return;  // the release under way goes on with the rest
  // Checked afresh each round, since a release may send an event or start a command.
  while (!held_.empty() && !busy_ && !overtakes(held_.front().kind)) {
    release_front();
  }
}

void InputOrder::release_all() {
  if (releasing_) return;
  while (true) {
    // Levelled each round, because the release just run may have sent more.
    keys_taken_ = keys_sent_;
    buttons_taken_ = buttons_sent_;
    if (held_.empty() || busy_) return;
    release_front();
  }
}

void InputOrder::drop() {
  held_.clear();
  give_up_in_flight();
  busy_ = false;
}

bool InputOrder::waiting_for_page() const {
  return !held_.empty() && !busy_ && overtakes(held_.front().kind);
}

void InputOrder::probe_answered() {
  const std::size_t taken = keys_taken_ + buttons_taken_;
  // Any progress restarts the count.
  if (!waiting_for_page() || taken != taken_at_probe_) {
    taken_at_probe_ = taken;
    probes_without_progress_ = 0;
    return;
  }
  if (++probes_without_progress_ < kProbesWithoutProgress) return;
  probes_without_progress_ = 0;
  give_up_in_flight();
  release_ready();
}

}  // namespace shell
