/*
 * Connects the file commands to the upload code through a small set of dialog functions. A body
 * first asks its dialog source for them, rejects the call when there are none, and otherwise posts
 * the dialog and the file work together to the pool. The source is a parameter, so the same bodies
 * can run with dialogs other than the shell's.
 */
#include "app/file_commands.h"

#include "app/body_helpers.h"
#include "uploads/file_commands.h"

namespace app {
namespace {

constexpr const char* kPickFailed = "Dosya seçimi açılamadı.";
constexpr const char* kSaveFailed = "Kaydetme penceresi açılamadı.";

uploads::Location location_of(const shell::ChosenFile& chosen) {
  return uploads::Location{chosen.path, chosen.local};
}

// The shell's dialogs behind the seam the file commands work with.
uploads::Dialogs dialogs_of(shell::App& app) {
  using Choice = tolvane::Result<std::optional<uploads::Location>>;
  // Keeps three outcomes apart: a dialog that failed stays an error, one that ended without a file
  // becomes a successful empty optional, and a chosen file becomes a Location.
  auto adapt = [](tolvane::Result<std::optional<shell::ChosenFile>> chosen) -> Choice {
    if (!chosen.ok()) return tolvane::fail(chosen.error());
    if (!chosen->has_value()) return std::optional<uploads::Location>();
    return std::optional<uploads::Location>(location_of(**chosen));
  };
  return uploads::Dialogs{
      [&app, adapt] { return adapt(app.open_file_dialog()); },
      [&app, adapt](const std::string& suggested) {
        return adapt(app.save_file_dialog(suggested));
      },
  };
}

// The picked file goes out as JSON text written here, so its members keep their order.
void pick_upload(Invocation& call, asio::thread_pool& blocking, uploads::Dialogs dialogs) {
  // The closure's declared return type selects the on_blocking_pool overload for JSON text;
  // returning json::Value would select the other one. The allowed files are held by reference, so
  // the state must outlive the work on the pool.
  on_blocking_pool(call, blocking, kPickFailed,
                   [dialogs = std::move(dialogs),
                    &allowed = call.state.allowed_files]() -> tolvane::Result<std::string> {
                     auto picked = uploads::pick_upload(dialogs, allowed);
                     if (!picked.ok()) return tolvane::fail(picked.error());
                     return uploads::write_picked_file(*picked);
                   });
}

using Save = tolvane::Result<bool> (*)(const uploads::Dialogs&, std::string_view, std::string_view);

// Builds the body for both save commands, which differ only in the function passed as `save`.
Body save_body(asio::thread_pool& blocking, const DialogSource& source, Save save) {
  return [&blocking, source, save](Invocation& call) {
    auto dialogs = source(call);
    if (!dialogs) return call.reply.reject(unavailable_message(call.command.name));
    // The name and contents are copied into the closure because the arguments end with the body.
    // kSaveFailed answers only when the work throws; an error that `save` returns keeps its own
    // text, and its bool goes out as a JSON boolean.
    on_blocking_pool(call, blocking, kSaveFailed,
                     [dialogs = std::move(*dialogs), save, name = call.args.text("name"),
                      contents = call.args.text("contents")]() -> tolvane::Result<json::Value> {
                       auto saved = save(dialogs, name, contents);
                       if (!saved.ok()) return tolvane::fail(saved.error());
                       return json::Value(*saved);
                     });
  };
}

}  // namespace

DialogSource shell_dialogs() {
  return [](const Invocation& call) -> std::optional<uploads::Dialogs> {
    if (call.app == nullptr) return std::nullopt;
    return dialogs_of(*call.app);
  };
}

// The bodies hold the pool by reference, so it must outlive the map and every copy of it.
std::map<std::string, Body, std::less<>> file_bodies(asio::thread_pool& blocking,
                                                     DialogSource source) {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["pick_upload"] = [&blocking, source](Invocation& call) {
    auto dialogs = source(call);
    if (!dialogs) return call.reply.reject(unavailable_message(call.command.name));
    pick_upload(call, blocking, std::move(*dialogs));
  };
  bodies["save_text_file"] = save_body(blocking, source, &uploads::save_text_file);
  bodies["save_binary_file"] = save_body(blocking, source, &uploads::save_binary_file);
  return bodies;
}

}  // namespace app
