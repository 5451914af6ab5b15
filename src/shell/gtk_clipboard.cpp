// The clipboard's text as the toolkit reads it. Its request asks for the text formats in turn
// (text/plain;charset=utf-8, UTF8_STRING, COMPOUND_TEXT, STRING) until one is given, so it finds
// the text of owners that offer only the classic X formats.
#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "shell/gtk_main_thread.h"
#include "shell/shell.h"

namespace shell {
namespace {

using TextDone = std::function<void(std::optional<std::string>)>;

void on_text_received(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<TextDone> done(static_cast<TextDone*>(data));
  std::optional<std::string> found;
  if (text != nullptr) found = text;
  guarded("clipboard", [&] { (*done)(std::move(found)); });
}

}  // namespace

void App::read_clipboard_text(std::function<void(std::optional<std::string>)> done) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return done(std::nullopt);
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_text(clipboard, &on_text_received, new TextDone(std::move(done)));
}

}  // namespace shell
