/*
 * Takes a call by name from the table to its answer. The dispatcher finds the command's row,
 * checks and reads the arguments against that row, then runs the registered body either in place
 * or through the spawn function. Extraction is what makes the unchecked getters of Arguments
 * usable: a body runs only after every required key was found with the right kind. The bodies at
 * the end change the language, end or restart the application and read the clipboard.
 */
#include "app/commands.h"

#include <array>
#include <memory>
#include <utility>

#include "app/app_menu.h"
#include "json/writer.h"

namespace app {
namespace {

using K = ArgKind;

constexpr ArgSpec kSendRequest[] = {
    {"id", K::Text}, {"input", K::RequestInput}, {"context", K::OptionalContext}};
constexpr ArgSpec kId[] = {{"id", K::Text}};
constexpr ArgSpec kScope[] = {{"scope", K::Text}};
constexpr ArgSpec kWorkspace[] = {{"workspace", K::Value}};
constexpr ArgSpec kReference[] = {{"reference", K::Text}};
constexpr ArgSpec kSetSecret[] = {{"reference", K::Text}, {"value", K::Text}};
constexpr ArgSpec kSaveFile[] = {{"name", K::Text}, {"contents", K::Text}};
constexpr ArgSpec kListHistory[] = {{"offset", K::U32}, {"collectionId", K::OptionalText}};
constexpr ArgSpec kRedactBinding[] = {
    {"collectionId", K::Text}, {"requestId", K::Text}, {"pointer", K::Text}};
constexpr ArgSpec kReport[] = {{"report", K::Value}};
constexpr ArgSpec kFlowId[] = {{"flowId", K::Text}};
constexpr ArgSpec kUrl[] = {{"url", K::Text}};
constexpr ArgSpec kLanguage[] = {{"language", K::Text}};

// The size is written out, so a new row needs a higher count to compile. Removing a row without
// lowering the count would leave an entry with an empty name, which find_command would then return
// for an empty string. The Runs value decides in Dispatcher::handle whether the body runs before
// handle returns or is spawned.
const std::array<CommandSpec, 23> kTable{{
    {"send_request", kSendRequest, Runs::Task},
    {"cancel_request", kId, Runs::MainThread},
    {"reset_cookies", kScope, Runs::MainThread},
    {"load_workspace", {}, Runs::MainThread},
    {"save_workspace", kWorkspace, Runs::MainThread},
    {"validate_workspace", kWorkspace, Runs::MainThread},
    {"recover_workspace", {}, Runs::MainThread},
    {"get_secret", kReference, Runs::Task},
    {"set_secret", kSetSecret, Runs::Task},
    {"pick_upload", {}, Runs::Task},
    {"save_text_file", kSaveFile, Runs::Task},
    {"save_binary_file", kSaveFile, Runs::Task},
    {"list_history", kListHistory, Runs::MainThread},
    {"read_history", kId, Runs::MainThread},
    {"clear_history", {}, Runs::MainThread},
    {"redact_history_binding", kRedactBinding, Runs::MainThread},
    {"save_flow_report", kReport, Runs::Task},
    {"list_flow_reports", kFlowId, Runs::Task},
    {"fetch_import_document", kUrl, Runs::Task},
    {"set_app_language", kLanguage, Runs::MainThread},
    {"quit_app", {}, Runs::MainThread},
    {"restart_app", {}, Runs::MainThread},
    // Started on the main thread, where the toolkit reads the clipboard; answered when its owner
    // has answered, or after at most 3 s.
    {"read_clipboard_text", {}, Runs::MainThread},
}};

// The names by length in bytes, so a lookup compares only the few names of the same length.
constexpr std::size_t kLongest = 22;
// Built on the first call and then kept; the pointers stay good because kTable has static storage.
// A name's size indexes the array unchecked, so kLongest must cover the longest name:
// redact_history_binding has exactly 22 bytes and lands in the last slot.
const std::array<std::vector<const CommandSpec*>, kLongest + 1>& by_length() {
  static const auto index = [] {
    std::array<std::vector<const CommandSpec*>, kLongest + 1> lengths;
    for (const CommandSpec& entry : kTable) lengths[entry.name.size()].push_back(&entry);
    return lengths;
  }();
  return index;
}

// How a JSON value is described in an argument error.
std::string describe(const json::Value& value) {
  switch (value.kind()) {
    case json::Kind::Null:
      return "null";
    case json::Kind::Bool:
      return std::string("boolean `") + (value.as_bool() ? "true" : "false") + "`";
    case json::Kind::Number: {
      const std::string& digits = value.as_number().text;
      const bool integer = digits.find_first_of(".eE") == std::string::npos;
      return (integer ? "integer `" : "floating point `") + digits + "`";
    }
    case json::Kind::String: {
      std::string out = "string ";
      json::append_quoted(out, value.as_string());
      return out;
    }
    case json::Kind::Array:
      return "sequence";
    case json::Kind::Object:
      return "map";
  }
  return "value";
}

// Works on the number's text, so a sign, fraction or exponent is refused even where the value
// would be whole: 1.0 and 1e3 both fail. At most 10 digits are read, so the 64-bit sum cannot
// overflow before the range check; 4294967295 passes and 4294967296 does not.
std::optional<std::uint32_t> as_u32(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  const std::string& digits = value.as_number().text;
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// The rejection of an argument that is missing or does not read as its command needs.
std::string argument_error(const CommandSpec& command, std::string_view key,
                           const std::string& reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command.name) +
         "`: " + reason;
}

// Why `value` is not of the kind `entry` takes, or nothing when it is.
std::optional<std::string> type_mismatch(const ArgSpec& entry, const json::Value& value) {
  bool fits = true;
  std::string expected;
  switch (entry.kind) {
    case K::Text:
    case K::OptionalText:
      fits = value.is_string();
      expected = "a string";
      break;
    case K::U32:
      fits = as_u32(value).has_value();
      expected = "u32";
      break;
    case K::RequestInput:
    case K::OptionalContext:
      fits = value.is_object();
      expected = "a JSON object";
      break;
    case K::Value:
      break;
  }
  if (fits) return std::nullopt;
  // Plain digits that are out of range count as a bad value, anything else as a bad type. For a
  // u32, 4294967296 gives "invalid value: integer `4294967296`, expected u32", while 1.5 gives
  // "invalid type: floating point `1.5`, expected u32".
  const std::string invalid =
      entry.kind == K::U32 && value.is_number() &&
              value.as_number().text.find_first_of(".eE-") == std::string::npos
          ? "invalid value: "
          : "invalid type: ";
  return invalid + describe(value) + ", expected " + expected;
}

}  // namespace

std::span<const CommandSpec> command_table() {
  return kTable;
}

// The length check must come first, since the size is then used as an index. An empty name reaches
// slot 0, which holds nothing, and gives null. A 12-byte name is compared with at most three
// entries: send_request, list_history and read_history.
const CommandSpec* find_command(std::string_view name) {
  if (name.size() > kLongest) return nullptr;
  for (const CommandSpec* entry : by_length()[name.size()]) {
    if (entry->name == name) return entry;
  }
  return nullptr;
}

const json::Value* Arguments::find(std::string_view key) const {
  return values_.find(key);
}

// Dereferences the lookup without a check, so the key must be one the command's row lists as Text;
// extract has then made sure that it is present and a string.
const std::string& Arguments::text(std::string_view key) const {
  return values_.find(key)->as_string();
}

std::uint32_t Arguments::u32(std::string_view key) const {
  return *as_u32(*values_.find(key));
}

std::optional<std::string> Arguments::optional_text(std::string_view key) const {
  const json::Value* value = values_.find(key);
  if (value == nullptr) return std::nullopt;
  return value->as_string();
}

// Holds only for a key listed as RequestInput, because read_record fills this map for that kind
// alone; with another key the end iterator would be dereferenced.
const engine::RequestInput& Arguments::request_input(std::string_view key) const {
  return request_inputs_.find(key)->second;
}

const history::Context* Arguments::context(std::string_view key) const {
  auto found = contexts_.find(key);
  return found != contexts_.end() ? &found->second : nullptr;
}

// Reads the two record kinds into typed maps, so a malformed record is refused before the body
// starts and the body need not parse it again. For other kinds it does nothing and succeeds.
tolvane::Result<void> Arguments::read_record(const ArgSpec& entry, const json::Value& value) {
  if (entry.kind == K::RequestInput) {
    auto input = engine::read_request_input(value);
    if (!input) return tolvane::Error{input.error()};
    request_inputs_.emplace(entry.key, std::move(*input));
  } else if (entry.kind == K::OptionalContext) {
    auto context = history::read_context(value);
    if (!context) return tolvane::Error{context.error()};
    contexts_.emplace(entry.key, std::move(*context));
  }
  return {};
}

tolvane::Result<Arguments> extract(const CommandSpec& command, const json::Value& args) {
  if (!args.is_object()) {
    return tolvane::fail("invalid args for command " + std::string(command.name) +
                         ": expected a JSON object");
  }
  Arguments out;
  for (const ArgSpec& entry : command.args) {
    const json::Value* value = args.as_object().find(entry.key);
    const bool optional = entry.kind == K::OptionalContext || entry.kind == K::OptionalText;
    // Null stands for absence only with the optional kinds. A null for a Text argument goes on to
    // the type check and fails there, while a Value argument accepts null as its value. A missing
    // id for cancel_request reads "invalid args `id` for command `cancel_request`: command
    // cancel_request missing required key id". Keys the row does not list are ignored.
    if (value == nullptr || (optional && value->is_null())) {
      if (optional) continue;
      return tolvane::fail(argument_error(command, entry.key,
                                          "command " + std::string(command.name) +
                                              " missing required key " + std::string(entry.key)));
    }
    if (auto mismatch = type_mismatch(entry, *value)) {
      return tolvane::fail(argument_error(command, entry.key, *mismatch));
    }
    if (auto read = out.read_record(entry, *value); !read) {
      return tolvane::fail(argument_error(command, entry.key, read.error()));
    }
    out.values_.set(std::string(entry.key), *value);
  }
  return out;
}

std::string unavailable_message(std::string_view command) {
  return std::string(command) + " komutu bu sürümde henüz kullanılamıyor.";
}

// Keeps only a reference to the state, so the state must outlive the dispatcher and every task it
// spawns.
Dispatcher::Dispatcher(State& state, std::map<std::string, Body, std::less<>> bodies, Spawn spawn)
    : state_(state), bodies_(std::move(bodies)), spawn_(std::move(spawn)) {}

// A false result leaves the call's arguments and reply untouched for the caller. For a known name,
// the work closure holds pointers into bodies_ and to the application, so a spawned task needs
// this dispatcher alive until it ends.
bool Dispatcher::handle(shell::App* app, shell::Call& call) {
  const CommandSpec* command = find_command(call.name);
  if (command == nullptr) return false;
  auto it = bodies_.find(command->name);
  const Body* body = it != bodies_.end() ? &it->second : nullptr;

  // On the main thread, where the shell may be asked; work on other threads gets the answer.
  tolvane::Result<std::filesystem::path> data_dir =
      app != nullptr ? app->data_dir() : tolvane::fail(unavailable_message(command->name));
  auto work = [command, body, app, &state = state_, data_dir = std::move(data_dir)](
                  const json::Value& args, shell::Reply& reply) {
    auto extracted = extract(*command, args);
    if (!extracted) {
      reply.reject(extracted.error());
      return;
    }
    // Comes after extraction, so a call with bad arguments hears about those even when the command
    // has no body.
    if (body == nullptr) {
      reply.reject(unavailable_message(command->name));
      return;
    }
    // Everything here is a reference, much of it to locals of this closure. A body that hands work
    // to another thread must move the reply out and copy the arguments it needs before it returns.
    Invocation invocation{*command, *extracted, app, state, reply, data_dir};
    try {
      (*body)(invocation);
    } catch (const std::exception& error) {
      reply.reject(error.what());
    }
  };

  if (command->runs == Runs::MainThread) {
    work(call.args, call.reply);
    return true;
  }
  // The call is only lent for the length of handle, so the task takes over its arguments and
  // reply. They sit behind a shared pointer because std::function needs a copyable target, and
  // copies of the closure must still answer through the same reply.
  auto task = std::make_shared<std::pair<json::Value, shell::Reply>>(std::move(call.args),
                                                                     std::move(call.reply));
  spawn_([work, task] { work(task->first, task->second); });
  return true;
}

std::map<std::string, Body, std::less<>> builtin_bodies() {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["set_app_language"] = [](Invocation& call) {
    const std::string& language = call.args.text("language");
    // The match is exact, so "TR" is refused. It comes before the application check, so an
    // unsupported language is rejected without an application too, where a supported one resolves
    // without any menu change.
    if (language != "tr" && language != "en") {
      call.reply.reject("Unsupported language");
      return;
    }
    if (call.app != nullptr) {
      if (auto done = app_menu::set_language(*call.app, language); !done) {
        call.reply.reject(done.error());
        return;
      }
    }
    call.reply.resolve(nullptr);
  };
  bodies["quit_app"] = [](Invocation& call) {
    // The flag is set before the exit is asked for, so code that runs because of the exit already
    // finds it true. Without an application the flag is all that changes, and the call still
    // resolves.
    call.state.shutdown.store(true);
    if (call.app != nullptr) call.app->exit(0);
    call.reply.resolve(nullptr);
  };
  bodies["restart_app"] = [](Invocation& call) {
    call.state.shutdown.store(true);
    if (call.app != nullptr) call.app->restart();
    // The process is replaced; the call is never answered.
    call.reply.park();
  };
  bodies["read_clipboard_text"] = [](Invocation& call) {
    if (call.app == nullptr) return call.reply.reject(unavailable_message(call.command.name));
    // The clipboard may answer after this body has returned and its Invocation is gone, so the
    // callback shares ownership of the reply.
    auto reply = std::make_shared<shell::Reply>(std::move(call.reply));
    call.app->read_clipboard_text([reply](std::optional<std::string> text) {
      // An empty text still resolves as an empty string; only a missing one becomes null.
      reply->resolve(text ? json::Value(std::move(*text)) : json::Value());
    });
  };
  return bodies;
}

}  // namespace app
