// The command surface of the native core: the 23 commands the interface may call, their
// arguments and where they run, and the dispatcher that the shell hands every call to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "engine/records.h"
#include "history/context.h"
#include "json/value.h"
#include "shell/shell.h"
#include "support/result.h"

namespace app {

enum class Runs { MainThread, Task };

enum class ArgKind {
  Text,             // a string
  U32,              // an unsigned 32-bit integer
  Value,            // any JSON value
  RequestInput,     // a JSON object that reads as a request record
  OptionalContext,  // a JSON object that reads as a send's context; missing or null means absent
  OptionalText,     // a string; missing or null means absent
};

struct ArgSpec {
  std::string_view key;
  ArgKind kind;
};

struct CommandSpec {
  std::string_view name;
  std::span<const ArgSpec> args;  // in the order they are extracted
  Runs runs;
};

std::span<const CommandSpec> command_table();

// The command with exactly this name (byte for byte), or null.
const CommandSpec* find_command(std::string_view name);

// A call's arguments after extraction, by key; an absent optional argument has no entry.
// Every argument keeps its value as given; the records are also kept as read.
class Arguments {
 public:
  const json::Value* find(std::string_view key) const;
  const std::string& text(std::string_view key) const;
  std::uint32_t u32(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  const engine::RequestInput& request_input(std::string_view key) const;
  // Null when the context is absent.
  const history::Context* context(std::string_view key) const;

 private:
  friend tolvane::Result<Arguments> extract(const CommandSpec&, const json::Value&);
  // Keeps the record an argument of a record kind reads as; the reason when it does not read.
  tolvane::Result<void> read_record(const ArgSpec& entry, const json::Value& value);

  json::Object values_;
  std::map<std::string, engine::RequestInput, std::less<>> request_inputs_;
  std::map<std::string, history::Context, std::less<>> contexts_;
};

// Takes each argument of `command` from `args` in table order, a record's shape read with it;
// the first missing, ill-typed or unreadable one decides the error, which names the key and the
// command. Arguments that are not an object are refused as a whole, naming the command.
tolvane::Result<Arguments> extract(const CommandSpec& command, const json::Value& args);

// What a command body works with. The body answers through `reply` exactly once (or parks it).
// `app` is null without a running application. Work a task body hands on must not keep it: the
// shell goes once the event loop has ended. `data_dir` was resolved on the main thread when the
// call came (without an application, the command's unavailable message).
struct Invocation {
  const CommandSpec& command;
  const Arguments& args;
  shell::App* app;
  State& state;
  shell::Reply& reply;
  const tolvane::Result<std::filesystem::path>& data_dir;
};

using Body = std::function<void(Invocation&)>;
// Runs a task on the asynchronous runtime.
using Spawn = std::function<void(std::function<void()>)>;

// The rejection of a command whose body is not part of this build.
std::string unavailable_message(std::string_view command);

class Dispatcher {
 public:
  Dispatcher(State& state, std::map<std::string, Body, std::less<>> bodies, Spawn spawn);

  // Declines (false) a name outside the table; otherwise answers the call once: main-thread
  // commands before returning (read_clipboard_text once the toolkit has the clipboard's answer),
  // task commands from their task.
  bool handle(shell::App* app, shell::Call& call);

 private:
  State& state_;
  std::map<std::string, Body, std::less<>> bodies_;
  Spawn spawn_;
};

// The bodies this module owns: set_app_language, quit_app, restart_app and read_clipboard_text
// (the clipboard's text, or null when it holds none).
std::map<std::string, Body, std::less<>> builtin_bodies();

}  // namespace app
