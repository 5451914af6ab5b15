// The window "main": its web view showing the interface and nothing else, its icons, its close
// request, and what App does to it.
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <string_view>

#include "assets/embedded.h"
#include "shell/bridge_script.h"
#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"
#include "shell/gtk_probe_hooks.h"
#include "shell/relaunch.h"
#include "shell/scheme.h"

namespace shell {
namespace {

// How long the web engine's processes get to end on their own before a restart kills them.
constexpr std::chrono::milliseconds kEngineGrace{3000};

// The window's icons are the page icons of the embedded interface; one that is missing or does
// not decode is left out.
void set_window_icons(GtkWindow* window) {
  GList* icons = nullptr;
  for (const char* path : {"brand/tolvane-favicon-32.png", "brand/tolvane-favicon-64.png",
                           "brand/tolvane-favicon-180.png"}) {
    const assets::EmbeddedFile* file = assets::find_embedded(path);
    if (file == nullptr) continue;
    const auto png = assets::decompress(*file);
    if (!png) continue;
    GInputStream* stream =
        g_memory_input_stream_new_from_data(png->data(), static_cast<gssize>(png->size()), nullptr);
    GdkPixbuf* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
    g_object_unref(stream);
    if (icon != nullptr) icons = g_list_append(icons, icon);
  }
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  return TRUE;
}

// The interface's own text menu pastes through the page's clipboard API, which the engine asks
// about: granted to the interface alone. Every other request keeps the engine's default (no).
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return FALSE;
  if (static_cast<App::Impl*>(data)->from_interface()) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// The window shows the interface and nothing else: a file dropped outside the page's own drop
// zones, or a link, would otherwise replace the interface (and its unsaved edits) with another
// document. Navigations away from the embedded files and new windows are ignored.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool ours = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri != nullptr &&
                    std::string_view(uri).starts_with(kStartUrl);
  if (ours) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  guarded("close request", [&] { static_cast<App::Impl*>(data)->raise_close_request(); });
  return TRUE;
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  guarded("window destroyed", [&] {
    auto* impl = static_cast<App::Impl*>(data);
    // Gone without our doing: the signals died with it.
    impl->forget_window();
    impl->request_exit(std::nullopt, false);
  });
}

void on_close_request_answered(GObject* source, GAsyncResult* result, gpointer data) {
  const ScriptEnd end = end_of_script(source, result, &webkit_web_view_evaluate_javascript_finish);
  if (end.cancelled) return;
  const bool taken = end.value != nullptr && jsc_value_is_boolean(end.value.get()) &&
                     jsc_value_to_boolean(end.value.get());
  guarded("close request", [&] {
    if (!taken) static_cast<App::Impl*>(data)->request_exit(std::nullopt, false);
  });
}

}  // namespace

ScriptEnd end_of_script(GObject* view, GAsyncResult* result, ScriptFinish finish) {
  GError* error = nullptr;
  ScriptEnd end;
  end.value.reset(finish(WEBKIT_WEB_VIEW(view), result, &error));
  end.failed = error != nullptr;
  end.cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error != nullptr) g_error_free(error);
  return end;
}

void App::Impl::create_window() {
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  menubar = gtk_menu_bar_new();
  // The engine's processes start with the view (its network process) and its first load (its
  // web process) and keep the file mode mask they started with, so every file and folder they
  // make is owner-only; the engine's own folders are made meanwhile too. The interface is not
  // running yet: nothing else of this program makes files until the mask is back.
  const mode_t mask = umask(077);
  view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                 "user-content-manager", content, nullptr));
  WebKitSettings* web_settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(web_settings, FALSE);
  // The interface is flat 2D: composited GPU rendering buys nothing but the GL start-up (about
  // half a second with a software GL) and a blank page on displays without working GL.
  webkit_settings_set_hardware_acceleration_policy(web_settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (g_getenv("TOLVANE_SHELL_CONSOLE") != nullptr) {
    webkit_settings_set_enable_write_console_messages_to_stdout(web_settings, TRUE);
  }
  // The interface's own context menus replace the web view's.
  view_signals.push_back(
      g_signal_connect(view, "context-menu", G_CALLBACK(&on_context_menu), this));
  view_signals.push_back(
      g_signal_connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), this));
  view_signals.push_back(
      g_signal_connect(view, "permission-request", G_CALLBACK(&on_permission_request), this));
#ifdef TOLVANE_SHELL_PROBE
  attach_probe(window, view, menubar);
#endif
  // Loading starts before the window is built and shown: the web engine's processes take the
  // longest part of start-up, and they start with the first load.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), std::string(kStartUrl).c_str());
  umask(mask);

  gtk_window_set_title(GTK_WINDOW(window), settings.window.title.c_str());
  set_window_icons(GTK_WINDOW(window));
  gtk_window_set_default_size(GTK_WINDOW(window), settings.window.width, settings.window.height);
  GdkGeometry geometry{};
  geometry.min_width = settings.window.min_width;
  geometry.min_height = settings.window.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_box_pack_start(GTK_BOX(box), menubar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
  window_signals.push_back(
      g_signal_connect(window, "delete-event", G_CALLBACK(&on_delete_event), this));
  window_signals.push_back(
      g_signal_connect(window, "destroy", G_CALLBACK(&on_window_destroyed), this));
  order_input();

  if (menu) render_menu();
  gtk_widget_show_all(window);
}

void App::Impl::destroy_window() {
  if (window == nullptr) return;
  for (gulong id : view_signals) g_signal_handler_disconnect(view, id);
  for (gulong id : window_signals) g_signal_handler_disconnect(window, id);
  GtkWidget* gone = window;
  forget_window();
  gtk_widget_destroy(gone);
}

void App::Impl::forget_window() {
  stop_ordering_input();
  window_signals.clear();
  view_signals.clear();
  window = view = box = menubar = nullptr;
  rendered.clear();
}

// Without the window and the web context the engine's processes end; each is reaped (killed at
// the end of the grace) so none outlives the exec as a zombie.
void App::Impl::end_engine() {
  destroy_window();
  g_object_unref(context);
  context = nullptr;
  end_child_processes(kEngineGrace, [] { g_main_context_iteration(nullptr, FALSE); });
}

void App::Impl::raise_close_request() {
  if (view == nullptr) return;
  const std::string_view script = close_request_script();
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      cancellable, &on_close_request_answered, this);
}

bool App::has_window(std::string_view label) const {
  return impl_->window != nullptr && label == impl_->settings.window.label;
}

tolvane::Result<void> App::unminimize(std::string_view label) {
  if (!has_window(label)) return tolvane::fail("No window " + std::string(label));
  gtk_window_deiconify(GTK_WINDOW(impl_->window));
  return {};
}

tolvane::Result<void> App::show(std::string_view label) {
  if (!has_window(label)) return tolvane::fail("No window " + std::string(label));
  gtk_widget_show(impl_->window);
  return {};
}

tolvane::Result<void> App::set_focus(std::string_view label) {
  if (!has_window(label)) return tolvane::fail("No window " + std::string(label));
  gtk_window_present(GTK_WINDOW(impl_->window));
  if (impl_->view != nullptr) gtk_widget_grab_focus(impl_->view);
  return {};
}

}  // namespace shell
