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

// The toolkit waits 30 s for each format an owner leaves unanswered, so an owner that never
// answers would hold the reply for two minutes; past this the read answers "no text" and the
// late answer is dropped.
constexpr guint kReadLimitMs = 3000;

// One read, shared by the toolkit's answer and the time limit: whichever comes first answers.
struct PendingRead {
  TextDone done;
  guint timer = 0;
  bool answered = false;

  void answer(std::optional<std::string> text) {
    if (answered) return;
    answered = true;
    if (timer != 0) g_source_remove(timer);
    timer = 0;
    guarded("clipboard", [&] { done(std::move(text)); });
  }
};

void on_text_received(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<std::shared_ptr<PendingRead>> read(
      static_cast<std::shared_ptr<PendingRead>*>(data));
  std::optional<std::string> found;
  if (text != nullptr) found = text;
  (*read)->answer(std::move(found));
}

gboolean on_read_limit(gpointer data) {
  auto& read = *static_cast<std::shared_ptr<PendingRead>*>(data);
  read->timer = 0;
  read->answer(std::nullopt);
  return G_SOURCE_REMOVE;
}

void free_pending(gpointer data) {
  delete static_cast<std::shared_ptr<PendingRead>*>(data);
}

}  // namespace

void App::read_clipboard_text(std::function<void(std::optional<std::string>)> done) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return done(std::nullopt);
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  auto read = std::make_shared<PendingRead>();
  read->done = std::move(done);
  read->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, kReadLimitMs, &on_read_limit,
                                   new std::shared_ptr<PendingRead>(read), &free_pending);
  gtk_clipboard_request_text(clipboard, &on_text_received, new std::shared_ptr<PendingRead>(read));
}

}  // namespace shell
