// The user's input on its way into the page, kept in the order it was made (input_order.h): the
// window's key events and the web view's mouse events are looked at before the toolkit and the
// engine take them, and held in turn when they would overtake events of another queue; menu
// commands (and their shortcuts) take their turn the same way. Held events are replayed through
// the toolkit when their turn comes, as if they had just arrived.
//
// Only what the display delivers is ordered: the engine hands a key or scroll the page did not use
// back to the toolkit, and a program may deliver events of its own; those go their way. And only
// what goes to the page itself: keys while the web view has the focus (not, say, a button of a
// dialog the engine shows over the page) and mouse events on the web view's own window.
#include <memory>
#include <string>

#include "shell/bridge_script.h"
#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"
#include "shell/input_order.h"

namespace shell {
namespace {

using Kind = InputOrder::Kind;

// The page's own paste reads the clipboard within 3 s; past this the paste is taken as finished
// even if the page never said so, so that held input is not held for good.
constexpr guint kPasteLimitMs = 10000;

// The page's paste: its listeners for the event read the clipboard and insert its text, and the
// call finishes once they have.
constexpr const char* kPasteScript =
    "const native = window.__TOLVANE_SHELL_NATIVE__;"
    "return native ? await native.deliverAndWait('tolvane-paste', null) : 0;";

// Every event the display delivers passes here on its way to the toolkit.
void on_display_event(GdkEvent* event, gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  GdkEvent* outer = impl.display_event;
  impl.display_event = event;
  gtk_main_do_event(event);
  impl.display_event = outer;
}

// The toolkit's own way for the display's events, without the order.
void to_toolkit(GdkEvent* event, gpointer) {
  gtk_main_do_event(event);
}

// The kind of a mouse event on the web view; key events are sorted by on_window_key. The mouse
// buttons the page sees as such are the left, middle and right ones.
Kind pointer_kind(const GdkEvent* event) {
  const bool pressed = event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE;
  return pressed && event->button.button >= 1 && event->button.button <= 3 ? Kind::button
                                                                           : Kind::other;
}

// The toolkit's note that a press was the second or third of a quick series, sent after the press
// itself. The engine counts clicks from the presses' times and places when the press is replayed,
// so a note held with it would count once more.
bool click_count_note(const GdkEvent* event) {
  return event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS;
}

// The engine's other paste keys beside the menu's Ctrl+V: Shift+Insert, and Ctrl+Shift+V (paste
// as plain text, which every field here is).
bool paste_key(const GdkEventKey& event) {
  const guint held = event.state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK |
                                    GDK_SUPER_MASK | GDK_META_MASK | GDK_HYPER_MASK);
  if (held == GDK_SHIFT_MASK) {
    return event.keyval == GDK_KEY_Insert || event.keyval == GDK_KEY_KP_Insert;
  }
  return held == (GDK_SHIFT_MASK | GDK_CONTROL_MASK) &&
         (event.keyval == GDK_KEY_V || event.keyval == GDK_KEY_v);
}

// Holds a copy of `event`, replayed through the toolkit in its turn.
void hold_event(App::Impl& impl, Kind kind, const GdkEvent* event) {
  const std::shared_ptr<GdkEvent> copy(gdk_event_copy(event), &gdk_event_free);
  App::Impl* owner = &impl;
  impl.input.hold(kind, [owner, copy] {
    owner->replaying = true;
    gtk_main_do_event(copy.get());
    owner->replaying = false;
  });
  impl.probe_page();
}

bool from_display(const App::Impl& impl, const void* event) {
  return event == impl.display_event;
}

bool view_has_focus(const App::Impl& impl) {
  return impl.window != nullptr && impl.view != nullptr &&
         gtk_window_get_focus(GTK_WINDOW(impl.window)) == impl.view;
}

// The window takes every key first, before its menu shortcuts and the web view.
gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  if (!from_display(impl, event) || !view_has_focus(impl)) return FALSE;
  gboolean stop = FALSE;
  guarded("key", [&] {
    if (event->type == GDK_KEY_PRESS && paste_key(*event)) {
      App::Impl* owner = &impl;
      impl.order_command([owner] { owner->paste_through_page(); });
      stop = TRUE;
      return;
    }
    const Kind kind = event->type == GDK_KEY_PRESS ? Kind::key : Kind::other;
    if (impl.input.may_pass(kind)) return;
    hold_event(impl, kind, reinterpret_cast<GdkEvent*>(event));
    stop = TRUE;
  });
  return stop;
}

// The web view takes a key that no menu shortcut took: the engine sends it on to the page.
gboolean on_view_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  if ((from_display(impl, event) || impl.replaying) && view_has_focus(impl)) {
    impl.input.sent(Kind::key);
  }
  return FALSE;
}

gboolean on_view_pointer(GtkWidget* view, GdkEvent* event, gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  if (gtk_get_event_widget(event) != view) return FALSE;
  const Kind kind = pointer_kind(event);
  if (impl.replaying) {
    impl.input.sent(kind);
    return FALSE;
  }
  if (!from_display(impl, event)) return FALSE;
  if (impl.input.may_pass(kind)) {
    impl.input.sent(kind);
    return FALSE;
  }
  if (!click_count_note(event)) guarded("pointer", [&] { hold_event(impl, kind, event); });
  return TRUE;
}

void on_input_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string report = text != nullptr ? text : "";
  g_free(text);
  if (report != "key" && report != "button") return;
  guarded("input report", [&] {
    impl.input.taken(report == "key" ? Kind::key : Kind::button);
    impl.input.release_ready();
    impl.probe_page();
  });
}

void on_probe_answered(GObject* source, GAsyncResult* result, gpointer data) {
  const ScriptEnd end = end_of_script(source, result, &webkit_web_view_evaluate_javascript_finish);
  if (end.cancelled) return;  // the application is ending
  auto& impl = *static_cast<App::Impl*>(data);
  guarded("input probe", [&] {
    impl.probing = false;
    // No page to answer (it is loading or has gone): it will not take what it was sent.
    if (end.failed) {
      impl.input.release_all();
    } else {
      impl.input.probe_answered();
    }
    impl.probe_page();
  });
}

// One paste's call into the page, which may answer after a later paste has begun.
struct PasteCall {
  App::Impl* impl;
  unsigned serial;
};

void on_paste_done(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PasteCall> call(static_cast<PasteCall*>(data));
  const ScriptEnd end =
      end_of_script(source, result, &webkit_web_view_call_async_javascript_function_finish);
  if (end.cancelled || call->serial != call->impl->paste_serial) return;
  guarded("paste", [&] { call->impl->end_paste(); });
}

gboolean on_paste_limit(gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  impl.paste_timer = 0;
  guarded("paste", [&] { impl.end_paste(); });
  return G_SOURCE_REMOVE;
}

}  // namespace

void App::Impl::order_input() {
  gdk_event_handler_set(&on_display_event, this, nullptr);
  window_signals.push_back(
      g_signal_connect(window, "key-press-event", G_CALLBACK(&on_window_key), this));
  window_signals.push_back(
      g_signal_connect(window, "key-release-event", G_CALLBACK(&on_window_key), this));
  view_signals.push_back(g_signal_connect(view, "key-press-event", G_CALLBACK(&on_view_key), this));
  for (const char* signal :
       {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event"}) {
    view_signals.push_back(g_signal_connect(view, signal, G_CALLBACK(&on_view_pointer), this));
  }
}

void App::Impl::stop_ordering_input() {
  gdk_event_handler_set(&to_toolkit, nullptr, nullptr);
  display_event = nullptr;
  input.drop();
}

tolvane::Result<void> App::Impl::open_input_reports() {
  if (!webkit_user_content_manager_register_script_message_handler(content, kInputChannelName)) {
    return tolvane::fail("the input reports could not be registered");
  }
  input_signal = g_signal_connect(
      content, (std::string("script-message-received::") + kInputChannelName).c_str(),
      G_CALLBACK(&on_input_report), this);
  const std::string source(input_report_script());
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return {};
}

void App::Impl::order_command(std::function<void()> command) {
  if (input.may_pass(Kind::command)) return command();
  input.hold(Kind::command, std::move(command));
  probe_page();
}

void App::Impl::probe_page() {
  if (probing || view == nullptr || !input.waiting_for_page()) return;
  probing = true;
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "0", 1, nullptr, nullptr, cancellable,
                                      &on_probe_answered, this);
}

void App::Impl::paste_through_page() {
  if (view == nullptr || pasting) return;
  pasting = true;
  input.set_busy(true);
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), kPasteScript, -1, nullptr,
                                                 nullptr, nullptr, cancellable, &on_paste_done,
                                                 new PasteCall{this, ++paste_serial});
  paste_timer = g_timeout_add(kPasteLimitMs, &on_paste_limit, this);
}

void App::Impl::end_paste() {
  if (!pasting) return;
  pasting = false;
  if (paste_timer != 0) g_source_remove(paste_timer);
  paste_timer = 0;
  input.set_busy(false);
  input.release_ready();
  probe_page();
}

}  // namespace shell
