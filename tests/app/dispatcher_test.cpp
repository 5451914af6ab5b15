/*
 * Drives app::Dispatcher with the real command table and with three sets of bodies: echoing ones
 * made here, the built-in ones and the workspace ones. A test hands over a call whose reply files
 * its answer in `answers`, then takes that answer out again. handle returns false for a name
 * outside the table, and then no answer is waited for. Main-thread commands answer inside handle,
 * while tasks answer from threads that `tasks` starts. Since the answers share one queue, a test
 * has to take out each answer before it looks at the next call's.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "app/commands.h"
#include "app/workspace_commands.h"
#include "dispatch_fixture.h"
#include "json/reader.h"
#include "storage/commands.h"

namespace {

// A request record that reads, its members in key order.
const std::string kInput = R"({"headers":[],"method":"GET","timeout":5,"url":"http://h/"})";

// On bad JSON this records a failure and returns a default value instead of reading a failed
// result, so the test carries on and reports its other checks too.
json::Value parse(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value ? *value : json::Value();
}

// Holds what the tests share: the state the bodies act on, the queue of answers and the task
// threads. GoogleTest builds a new fixture for each test, so neither a set shutdown flag nor a
// leftover answer reaches the next one.
class DispatcherTest : public ::testing::Test {
 protected:
  // Every body echoes its extracted arguments.
  std::map<std::string, app::Body, std::less<>> echo_bodies() {
    // The transparent std::less<> allows lookups by string_view without building a std::string
    // first.
    std::map<std::string, app::Body, std::less<>> bodies;
    // Each command of the table gets a body, so with this map a rejection comes from the checks
    // before the body and not from a missing body.
    for (const app::CommandSpec& entry : app::command_table()) {
      bodies[std::string(entry.name)] = [](app::Invocation& call) {
        json::Object echo;
        // Copies just the arguments the dispatcher passed on. An optional one that was dropped is
        // absent from the echo rather than null, which is what the extraction test looks for.
        for (const app::ArgSpec& arg : call.command.args) {
          if (const json::Value* value = call.args.find(arg.key))
            echo.set(std::string(arg.key), *value);
        }
        call.reply.resolve(json::Value(std::move(echo)));
      };
    }
    return bodies;
  }

  // Sends one call and waits for its answer. A name that is not handled gives an empty Answer at
  // once, because waiting for a reply would run into the time limit and record a failure. Callers
  // that expect a refusal of the name pass `handled` to tell the two cases apart.
  Answer call(app::Dispatcher& dispatcher, const std::string& name, std::string_view args,
              bool* handled = nullptr) {
    shell::Call call{name, parse(args), answers.reply(name)};
    // The null first argument means that there is no running application, so a body that needs one
    // has to reject.
    const bool was_handled = dispatcher.handle(nullptr, call);
    if (handled != nullptr) *handled = was_handled;
    if (!was_handled) return {};
    return answers.wait_one();
  }

  app::State state;
  Answers answers;
  // Declared last and so destroyed first: its destructor joins the threads while `answers` and
  // `state`, which a task may still use, exist.
  TaskThreads tasks;
};

TEST_F(DispatcherTest, TableHasTheTwentyThreeCommandsNineOfThemTasks) {
  const std::set<std::string_view> tasks{
      "send_request",     "get_secret",        "set_secret",
      "pick_upload",      "save_text_file",    "save_binary_file",
      "save_flow_report", "list_flow_reports", "fetch_import_document"};
  std::set<std::string_view> names;
  for (const app::CommandSpec& entry : app::command_table()) {
    names.insert(entry.name);
    EXPECT_EQ(entry.runs == app::Runs::Task, tasks.contains(entry.name)) << entry.name;
    // Compares addresses, so the lookup must return the table's own entry and not a copy of it.
    EXPECT_EQ(app::find_command(entry.name), &entry);
  }
  // The set drops duplicates, so a name listed twice makes the count fall short just as a missing
  // one does.
  EXPECT_EQ(names.size(), 23u);
}

TEST_F(DispatcherTest, NamesMatchOnlyExactly) {
  app::Dispatcher dispatcher(state, echo_bodies(), tasks.spawn());
  // Near misses in case, blanks, length and prefix. The last name keeps a zero byte as its ninth
  // character; a comparison that stopped at the zero would take it for "quit_app".
  for (const std::string& name :
       std::vector<std::string>{"Send_request", "send_request ", " quit_app", "quit", "quit_app_",
                                "QUIT_APP", "list_histor", "set_app_languages", "",
                                "plugin:event|listen", std::string("quit_app\0", 9)}) {
    // Starts as true so that the check below passes only if the call really set it to false.
    bool handled = true;
    call(dispatcher, name, "{}", &handled);
    EXPECT_FALSE(handled) << name;
    EXPECT_EQ(app::find_command(name), nullptr) << name;
  }
}

// The texts are compared in full because they are what the caller receives. The checks run in
// table order and stop at the first failure, so a call with several faults gets one message, about
// the earliest argument.
TEST_F(DispatcherTest, ArgumentErrorsNameTheKeyAndTheCommand) {
  app::Dispatcher dispatcher(state, echo_bodies(), tasks.spawn());
  struct Case {
    std::string name;
    std::string args;
    std::string message;
  };
  // 4294967296 is one more than a u32 can hold. It is a whole number of the wrong size, hence
  // "invalid value", whereas -1 and 1.5 are reported as an "invalid type".
  const Case cases[] = {
      {"list_history", R"({"offset":-1})",
       "invalid args `offset` for command `list_history`: invalid type: integer `-1`, expected "
       "u32"},
      {"list_history", R"({"offset":1.5})",
       "invalid args `offset` for command `list_history`: invalid type: floating point `1.5`, "
       "expected u32"},
      {"list_history", R"({"offset":"3"})",
       "invalid args `offset` for command `list_history`: invalid type: string \"3\", expected "
       "u32"},
      {"list_history", R"({"offset":4294967296})",
       "invalid args `offset` for command `list_history`: invalid value: integer `4294967296`, "
       "expected u32"},
      {"list_history", R"({})",
       "invalid args `offset` for command `list_history`: command list_history missing required "
       "key offset"},
      {"list_history", R"({"offset":0,"collectionId":7})",
       "invalid args `collectionId` for command `list_history`: invalid type: integer `7`, "
       "expected a string"},
      {"read_history", R"({"id":null})",
       "invalid args `id` for command `read_history`: invalid type: null, expected a string"},
      {"set_secret", R"({"value":"v"})",
       "invalid args `reference` for command `set_secret`: command set_secret missing required "
       "key reference"},
      // The first failing argument in table order decides.
      {"redact_history_binding", R"({"pointer":1,"requestId":2})",
       "invalid args `collectionId` for command `redact_history_binding`: command "
       "redact_history_binding missing required key collectionId"},
      {"send_request", R"({"id":"a","input":[]})",
       "invalid args `input` for command `send_request`: invalid type: sequence, expected a "
       "JSON object"},
      // send_request: `input`, its shape included, is read before `context`.
      {"send_request", R"({"input":{},"context":"x"})",
       "invalid args `id` for command `send_request`: command send_request missing required key "
       "id"},
      {"send_request", R"({"id":"a","input":[],"context":"x"})",
       "invalid args `input` for command `send_request`: invalid type: sequence, expected a "
       "JSON object"},
      {"send_request", R"({"id":"a","input":{},"context":"x"})",
       "invalid args `input` for command `send_request`: missing field `method`"},
      {"send_request", R"({"id":"a","input":{"method":1},"context":{}})",
       "invalid args `input` for command `send_request`: invalid type for `method`: expected a "
       "string, found a number"},
      {"send_request", R"({"id":"a","input":)" + kInput + R"(,"context":"x"})",
       "invalid args `context` for command `send_request`: invalid type: string \"x\", expected "
       "a JSON object"},
      {"send_request", R"({"id":"a","input":)" + kInput + R"(,"context":{"collectionId":"c"}})",
       "invalid args `context` for command `send_request`: missing field `requestId`"},
      {"save_workspace", R"({})",
       "invalid args `workspace` for command `save_workspace`: command save_workspace missing "
       "required key workspace"},
  };
  for (const Case& c : cases) {
    const Answer answer = call(dispatcher, c.name, c.args);
    EXPECT_FALSE(answer.ok) << c.name << " " << c.args;
    EXPECT_EQ(answer.text, c.message) << c.args;
  }
}

// The name is looked up before the arguments are judged: an unknown name stays unhandled whatever
// comes with it, while a known one is answered with an error. The built-in bodies are used so that
// quit_app, if it did run, would leave its mark in the state.
TEST_F(DispatcherTest, ArgumentsThatAreNotAnObjectAreRefusedOnlyForCommandsOfTheTable) {
  app::Dispatcher dispatcher(state, app::builtin_bodies(), tasks.spawn());
  struct Case {
    std::string name;
    std::string args;
    bool known;
  };
  const Case cases[] = {
      {"load_workspace", "5", true},   {"list_history", "[]", true},
      {"get_secret", R"("r")", true},  {"quit_app", "null", true},
      {"no_such_command", "5", false}, {"no_such_command", "null", false},
      {"Quit_app", "[]", false},       {"plugin:event|listen", "true", false},
  };
  for (const Case& c : cases) {
    bool handled = false;
    const Answer answer = call(dispatcher, c.name, c.args, &handled);
    EXPECT_EQ(handled, c.known) << c.name << " " << c.args;
    // An unhandled name got no answer, so there is no text to compare.
    if (!c.known) continue;
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_EQ(answer.text, "invalid args for command " + c.name + ": expected a JSON object");
  }
  EXPECT_FALSE(state.shutdown.load()) << "quit_app ran with arguments it refused";
}

TEST_F(DispatcherTest, ArgumentsAreExtractedOptionalsDroppedExtrasIgnored) {
  app::Dispatcher dispatcher(state, echo_bodies(), tasks.spawn());
  struct Case {
    std::string name;
    std::string args;
    std::string reply;
  };
  // 4294967295 is the largest u32 and must pass. A null collectionId counts as absent because that
  // argument is optional, but a null workspace is kept as a value. The expected texts have their
  // keys sorted: `offset` is sent before `collectionId` and comes back after it.
  const Case cases[] = {
      {"list_history", R"({"offset":4294967295})", R"({"offset":4294967295})"},
      {"list_history", R"({"offset":0,"collectionId":null})", R"({"offset":0})"},
      {"list_history", R"({"offset":30,"collectionId":"c","extra":1})",
       R"({"collectionId":"c","offset":30})"},
      {"send_request", R"({"id":"r","input":)" + kInput + "}",
       R"({"id":"r","input":)" + kInput + "}"},
      {"send_request", R"({"id":"r","input":)" + kInput + R"(,"context":null})",
       R"({"id":"r","input":)" + kInput + "}"},
      {"save_workspace", R"({"workspace":null})", R"({"workspace":null})"},
      {"load_workspace", R"({"anything":true})", R"({})"},
  };
  for (const Case& c : cases) {
    const Answer answer = call(dispatcher, c.name, c.args);
    EXPECT_TRUE(answer.ok) << c.name << " " << answer.text;
    EXPECT_EQ(answer.text, c.reply) << c.args;
  }
}

TEST_F(DispatcherTest, MainThreadCommandsAnswerBeforeReturningTasksElsewhere) {
  app::Dispatcher dispatcher(state, echo_bodies(), tasks.spawn());
  const auto here = std::this_thread::get_id();
  for (const app::CommandSpec& entry : app::command_table()) {
    if (entry.name == "restart_app" || entry.name == "quit_app") continue;
    // The same empty object goes to each command, so those with required arguments answer with an
    // error. The thread check below holds for them too: a task's argument error also arrives from
    // another thread.
    shell::Call call{std::string(entry.name), parse("{}"), answers.reply(std::string(entry.name))};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
    if (entry.runs == app::Runs::MainThread) {
      // The lock ends with this block. wait_one locks the same mutex, so holding it any longer
      // would block the test against itself.
      std::lock_guard lock(answers.mutex);
      // Exactly one is right because each round takes its answer out before the next call.
      ASSERT_EQ(answers.list.size(), 1u) << entry.name << " did not answer before returning";
    }
    const Answer answer = answers.wait_one();
    // Compares two truths, so it fails both for a task that ran on the calling thread and for a
    // main-thread command that ran elsewhere.
    EXPECT_EQ(answer.thread == here, entry.runs == app::Runs::MainThread) << entry.name;
  }
}

TEST_F(DispatcherTest, TasksRunConcurrently) {
  std::mutex mutex;
  std::condition_variable both;
  int running = 0;
  std::map<std::string, app::Body, std::less<>> bodies;
  // Each call waits until the other has started: only concurrent tasks both finish.
  bodies["get_secret"] = [&](app::Invocation& call) {
    // wait_for releases the mutex while it waits, which lets the second call in to raise `running`
    // to 2 and wake the first.
    std::unique_lock lock(mutex);
    ++running;
    both.notify_all();
    const bool together =
        both.wait_for(lock, std::chrono::seconds(5), [&] { return running == 2; });
    call.reply.resolve(together);
  };
  app::Dispatcher dispatcher(state, std::move(bodies), tasks.spawn());
  for (int i = 0; i < 2; ++i) {
    shell::Call call{"get_secret", parse(R"({"reference":"r"})"), answers.reply("get_secret")};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
  }
  // Both answers matter. If the tasks ran one after the other, the first would time out and answer
  // false, but the second would find `running` at 2 and still answer true.
  EXPECT_EQ(answers.wait_one().text, "true");
  EXPECT_EQ(answers.wait_one().text, "true");
}

TEST_F(DispatcherTest, CommandsWithoutABodyRejectNamingTheCommand) {
  app::Dispatcher dispatcher(state, app::builtin_bodies(), tasks.spawn());
  for (const std::string name : {"send_request", "load_workspace", "get_secret", "read_history"}) {
    // One object serves the four commands: it holds the arguments they require, and the extras are
    // ignored. The rejection is therefore about the missing body and not about an argument.
    shell::Call call{name, parse(R"({"id":"x","reference":"r","input":)" + kInput + "}"),
                     answers.reply(name)};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
    const Answer answer = answers.wait_one();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, app::unavailable_message(name));
    // The comparison above would also pass if unavailable_message ignored its argument, so the
    // name is looked for separately.
    EXPECT_NE(answer.text.find(name), std::string::npos);
  }
}

TEST_F(DispatcherTest, SetAppLanguageAcceptsOnlyTrAndEn) {
  app::Dispatcher dispatcher(state, app::builtin_bodies(), tasks.spawn());
  struct Case {
    std::string language;
    bool ok;
  };
  // The refused values are strings too, so they pass the argument check and it is the body that
  // turns them down. The match is exact: neither case, region nor a leading blank is forgiven.
  for (const Case& c : {Case{"tr", true}, Case{"en", true}, Case{"TR", false}, Case{"tr-TR", false},
                        Case{"", false}, Case{" en", false}}) {
    json::Object args;
    args.set("language", c.language);
    shell::Call call{"set_app_language", json::Value(args), answers.reply("set_app_language")};
    ASSERT_TRUE(dispatcher.handle(nullptr, call));
    const Answer answer = answers.wait_one();
    EXPECT_EQ(answer.ok, c.ok) << c.language;
    // A success carries no value, which arrives as the text "null".
    EXPECT_EQ(answer.text, c.ok ? "null" : "Unsupported language") << c.language;
  }
}

// Neither command is a task, so the shutdown flag can be read as soon as handle returns.
TEST_F(DispatcherTest, QuitSetsShutdownAndAnswersRestartNeverAnswers) {
  app::Dispatcher dispatcher(state, app::builtin_bodies(), tasks.spawn());
  EXPECT_FALSE(state.shutdown.load());
  EXPECT_EQ(call(dispatcher, "quit_app", "{}").text, "null");
  EXPECT_TRUE(state.shutdown.load());

  // Restarting needs a state of its own, because the flag in `state` is already set by the quit
  // above and would prove nothing.
  app::State fresh;
  app::Dispatcher restarting(fresh, app::builtin_bodies(), tasks.spawn());
  {
    // The call and the reply it holds end with this block, before the queue is examined.
    shell::Call call{"restart_app", parse("{}"), answers.reply("restart_app")};
    ASSERT_TRUE(restarting.handle(nullptr, call));
  }
  EXPECT_TRUE(fresh.shutdown.load());
  std::lock_guard lock(answers.mutex);
  // Reads the queue directly, since wait_one would wait and then record a failure on an empty one.
  // The answer to quit_app was already taken out by `call`, so anything found here would come from
  // restart_app.
  EXPECT_TRUE(answers.list.empty());
}

// The toolkit reads the clipboard (the window tests read it); without an application there is
// none to read.
TEST_F(DispatcherTest, ReadClipboardTextWithoutAnApplicationRejects) {
  app::Dispatcher dispatcher(state, app::builtin_bodies(), tasks.spawn());
  const Answer answer = call(dispatcher, "read_clipboard_text", "{}");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, app::unavailable_message("read_clipboard_text"));
}

}  // namespace

// The expected error is taken from storage::validate_workspace itself, run on the same document.
// The test thus does not fix the wording, only that the module's message reaches the caller
// unchanged.
TEST_F(DispatcherTest, WorkspaceCommandsReachTheStorageModule) {
  app::Dispatcher dispatcher(state, app::workspace_bodies(), tasks.spawn());
  const json::Value invalid = parse(R"({"version":2})");
  const auto expected = storage::validate_workspace(invalid);
  // Stops the test if the document turns out to be valid, because there would be no error text to
  // compare with.
  ASSERT_FALSE(expected.ok());
  const Answer refused = call(dispatcher, "validate_workspace", R"({"workspace":{"version":2}})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, expected.error());
  // Without a running application there is no data directory to work in.
  const Answer load = call(dispatcher, "load_workspace", "{}");
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.text, app::unavailable_message("load_workspace"));
}
