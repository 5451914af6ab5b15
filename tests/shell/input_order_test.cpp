// The order of the user's input into the page: which events go on at once, which wait, and when
// the held ones go on.
#include "shell/input_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::InputOrder;
using Kind = InputOrder::Kind;

// The shell's side of an InputOrder, as the window uses it: each event goes on at once or is held,
// and what goes on is noted in `delivered`, in the order the page would get it.
struct Shell {
  InputOrder order;
  std::vector<std::string> delivered;

  void deliver(Kind kind, const std::string& name) {
    delivered.push_back(name);
    order.sent(kind);
  }

  void arrive(Kind kind, const std::string& name) {
    if (order.may_pass(kind)) return deliver(kind, name);
    order.hold(kind, [this, kind, name] { deliver(kind, name); });
  }

  void take(Kind kind, int count = 1) {
    for (int i = 0; i < count; ++i) order.taken(kind);
    order.release_ready();
  }
};

using Names = std::vector<std::string>;

TEST(InputOrder, EventsOfOneQueueGoOnAtOnce) {
  Shell shell;
  for (const char* key : {"a", "b", "c"}) shell.arrive(Kind::key, key);
  shell.arrive(Kind::other, "release c");
  EXPECT_EQ(shell.delivered, (Names{"a", "b", "c", "release c"}));
  EXPECT_FALSE(shell.order.holding());
}

TEST(InputOrder, AClickWaitsForTheKeysBeforeItAndEverythingAfterWaitsBehindIt) {
  Shell shell;
  shell.arrive(Kind::key, "a");
  shell.arrive(Kind::key, "b");
  shell.arrive(Kind::button, "press");
  shell.arrive(Kind::other, "move");
  shell.arrive(Kind::key, "c");
  EXPECT_EQ(shell.delivered, (Names{"a", "b"}));
  EXPECT_TRUE(shell.order.waiting_for_page());

  shell.take(Kind::key);
  EXPECT_EQ(shell.delivered, (Names{"a", "b"})) << "one key is still on its way";
  shell.take(Kind::key);
  // The key after the click waits in turn for the click.
  EXPECT_EQ(shell.delivered, (Names{"a", "b", "press", "move"}));
  shell.take(Kind::button);
  EXPECT_EQ(shell.delivered, (Names{"a", "b", "press", "move", "c"}));
  EXPECT_FALSE(shell.order.holding());
}

TEST(InputOrder, AKeyWaitsForTheClickBeforeIt) {
  Shell shell;
  shell.arrive(Kind::button, "press");
  shell.arrive(Kind::button, "release");
  shell.arrive(Kind::key, "z");
  EXPECT_EQ(shell.delivered, (Names{"press", "release"}));
  shell.take(Kind::button, 2);
  EXPECT_EQ(shell.delivered, (Names{"press", "release", "z"}));
}

TEST(InputOrder, ACommandWaitsForKeysAndClicksAndWhatFollowsWaitsForIt) {
  Shell shell;
  shell.arrive(Kind::key, "a");
  shell.arrive(Kind::command, "paste");
  shell.arrive(Kind::key, "d");
  EXPECT_EQ(shell.delivered, (Names{"a"}));
  shell.take(Kind::key);
  EXPECT_EQ(shell.delivered, (Names{"a", "paste", "d"}));
}

// A paste finishes once the clipboard has answered: the keys typed after it wait until then.
TEST(InputOrder, NothingGoesOnWhileACommandIsBusy) {
  Shell shell;
  shell.order.hold(Kind::command, [&] {
    shell.delivered.push_back("paste");
    shell.order.set_busy(true);
  });
  shell.arrive(Kind::key, "d");
  shell.order.release_ready();
  EXPECT_EQ(shell.delivered, (Names{"paste"}));
  shell.arrive(Kind::button, "press");
  EXPECT_FALSE(shell.order.waiting_for_page()) << "no probe while the page is busy pasting";
  EXPECT_FALSE(shell.order.may_pass(Kind::other)) << "a move behind held events";
  shell.order.set_busy(false);
  shell.order.release_ready();
  EXPECT_EQ(shell.delivered, (Names{"paste", "d"}));
  shell.take(Kind::key);
  EXPECT_EQ(shell.delivered, (Names{"paste", "d", "press"}));
}

TEST(InputOrder, PointerMovesGoOnWhileACommandIsBusyWithNothingHeld) {
  Shell shell;
  shell.order.set_busy(true);
  shell.arrive(Kind::other, "move");
  shell.arrive(Kind::key, "d");
  EXPECT_EQ(shell.delivered, (Names{"move"}));
}

TEST(InputOrder, DroppingForgetsWhatIsHeldAndOnItsWay) {
  Shell shell;
  shell.arrive(Kind::key, "a");
  shell.arrive(Kind::button, "press");
  shell.order.drop();
  shell.order.release_ready();
  EXPECT_EQ(shell.delivered, (Names{"a"}));
  shell.arrive(Kind::button, "next");
  EXPECT_EQ(shell.delivered, (Names{"a", "next"}));
}

// A held key that, replayed, turns out to be a menu shortcut: its command takes the key's place,
// ahead of the keys typed after it.
TEST(InputOrder, ACommandMadeByAReleasedEventTakesItsPlace) {
  Shell shell;
  shell.arrive(Kind::button, "press");
  shell.order.hold(Kind::key, [&] { shell.arrive(Kind::command, "select all"); });
  shell.arrive(Kind::key, "x");
  shell.arrive(Kind::key, "y");
  shell.take(Kind::button);
  EXPECT_EQ(shell.delivered, (Names{"press", "select all", "x", "y"}));
}

TEST(InputOrder, EventsThePageNeverReportsAreGivenUpAfterProbesWithoutProgress) {
  Shell shell;
  shell.arrive(Kind::key, "dead key");
  shell.arrive(Kind::key, "a");
  shell.arrive(Kind::button, "press");
  shell.take(Kind::key);         // "a", but the dead key never comes
  shell.order.probe_answered();  // the page took something since the last probe
  for (int i = 1; i < InputOrder::kProbesWithoutProgress; ++i) shell.order.probe_answered();
  EXPECT_EQ(shell.delivered, (Names{"dead key", "a"}));
  shell.order.probe_answered();
  EXPECT_EQ(shell.delivered, (Names{"dead key", "a", "press"}));
  EXPECT_FALSE(shell.order.waiting_for_page());
}

// A report beyond what was sent (a key the engine made up) must not stand for a key still on its
// way.
TEST(InputOrder, ReportsBeyondWhatWasSentCountForNothing) {
  Shell shell;
  shell.take(Kind::key, 3);
  shell.arrive(Kind::key, "a");
  shell.arrive(Kind::button, "press");
  EXPECT_EQ(shell.delivered, (Names{"a"}));
  shell.take(Kind::key);
  EXPECT_EQ(shell.delivered, (Names{"a", "press"}));
}

TEST(InputOrder, ReleasingAllKeepsTheOrder) {
  Shell shell;
  shell.arrive(Kind::key, "a");
  shell.arrive(Kind::button, "press");
  shell.arrive(Kind::key, "b");
  shell.arrive(Kind::command, "copy");
  shell.order.release_all();
  EXPECT_EQ(shell.delivered, (Names{"a", "press", "b", "copy"}));
  EXPECT_FALSE(shell.order.holding());
  shell.arrive(Kind::button, "next");
  EXPECT_EQ(shell.delivered.back(), "next") << "what was sent before counts as taken";
}

}  // namespace
