// The toolkit backend of the shell: every GTK and WebKitGTK call of the program is in this file.
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "assets/embedded.h"
#include "json/reader.h"
#include "json/writer.h"
#include "shell/bridge_script.h"
#include "shell/instance_lock.h"
#include "shell/relaunch.h"
#include "shell/scheme.h"
#include "shell/shell.h"
#include "shell/updater/service.h"

namespace shell {

#ifdef TOLVANE_SHELL_PROBE
// Test builds only (tolvane-api-probe): the smoke test's driver takes the window before the
// interface loads. The application binary has no such entry.
void attach_probe(GtkWidget* window, GtkWidget* view, GtkWidget* menubar);
// The path the driver set for the next open-file or save dialog to answer with, taken once; the
// dialog is then not shown (a test cannot drive the toolkit's own file chooser).
std::optional<std::string> take_probe_open_answer();
std::optional<std::string> take_probe_save_answer();
// Lets a test point the update service at a release server of its own and name the running
// version; without the test's settings the built-in values stay.
void probe_update_settings(Settings& settings);
#endif

namespace {

// How long the web engine's processes get to end on their own before a restart kills them.
constexpr std::chrono::milliseconds kEngineGrace{3000};

// How long the interface has to save and quit after a termination signal.
constexpr std::chrono::milliseconds kSignalGrace{10000};

// The web engine's folder inside the application's data folder and inside its cache folder.
constexpr const char* kEngineFolder = "webkit";

// Runs a callback body so that no exception ever unwinds into GLib.
template <class F>
void guarded(const char* where, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tolvane-api: %s: %s\n", where, error.what());
  } catch (...) {
    std::fprintf(stderr, "tolvane-api: %s: unknown failure\n", where);
  }
}

// Runs `work` on the main thread: at once when called there, else queued to the main loop. Work
// queued after the loop has ended never runs: GLib would otherwise run it on the calling thread
// when no thread owns the main context, and toolkit objects belong to the main thread alone.
void on_main_thread(std::function<void()> work) {
  auto run = [](gpointer data) -> gboolean {
    guarded("main-thread task", [&] { (*static_cast<std::function<void()>*>(data))(); });
    return G_SOURCE_REMOVE;
  };
  auto drop = [](gpointer data) { delete static_cast<std::function<void()>*>(data); };
  auto* heap = new std::function<void()>(std::move(work));
  if (g_main_context_is_owner(g_main_context_default())) {
    run(heap);
    drop(heap);
    return;
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, run, heap, drop);
}

// "CmdOrCtrl+Shift+Z" → "<Control><Shift>z"; "F11" → "F11".
std::string gtk_accelerator(std::string_view accelerator) {
  std::string out;
  while (true) {
    const std::size_t plus = accelerator.find('+', 1);
    if (plus == std::string_view::npos) break;
    const std::string_view modifier = accelerator.substr(0, plus);
    if (modifier == "CmdOrCtrl" || modifier == "Ctrl" || modifier == "Control") {
      out += "<Control>";
    } else if (modifier == "Shift") {
      out += "<Shift>";
    } else if (modifier == "Alt") {
      out += "<Alt>";
    }
    accelerator.remove_prefix(plus + 1);
  }
  if (accelerator == ",") {
    out += "comma";
  } else if (accelerator.size() == 1) {
    out += static_cast<char>(g_ascii_tolower(accelerator[0]));
  } else {
    out += accelerator;
  }
  return out;
}

// `dir`, made with its missing parents, and owner-only whoever made it first.
tolvane::Result<std::filesystem::path> owner_only_folder(const std::filesystem::path& dir) {
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0 || g_chmod(dir.c_str(), 0700) != 0) {
    return tolvane::fail("Uygulama veri klasörü oluşturulamadı: " + dir.string());
  }
  return dir;
}

// A web context whose engine keeps its data and cache in owner-only folders of the application's
// own, never in the toolkit's default folders named after the program.
tolvane::Result<WebKitWebContext*> owner_only_web_context(const std::string& identifier) {
  const std::filesystem::path data =
      std::filesystem::path(g_get_user_data_dir()) / identifier / kEngineFolder;
  const std::filesystem::path cache =
      std::filesystem::path(g_get_user_cache_dir()) / identifier / kEngineFolder;
  for (const std::filesystem::path& dir : {data.parent_path(), data, cache.parent_path(), cache}) {
    if (auto made = owner_only_folder(dir); !made) return tolvane::Error{made.error()};
  }
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

// A page call's reply object, released on the main thread whichever thread drops it.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* context = nullptr;
  std::string id;  // the call's id as JSON text

  ~PendingReply() {
    WebKitScriptMessageReply* r = reply;
    JSCContext* c = context;
    on_main_thread([r, c] {
      webkit_script_message_reply_unref(r);
      g_object_unref(c);
    });
  }
};

std::string envelope(const std::string& id, const Reply::Answer& answer) {
  std::string text = "{";
  if (answer.ok) {
    text += "\"id\":" + id + ",\"ok\":" + answer.text;
  } else {
    text += "\"error\":";
    json::append_quoted(text, answer.text);
    text += ",\"id\":" + id;
  }
  text += "}";
  return text;
}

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

struct Rendered {
  GtkWidget* widget = nullptr;  // none for an item that is not shown
  std::vector<Rendered> children;
};

struct ItemAction {
  App::Impl* impl;
  MenuItem::Kind kind;
  std::string id;
  StandardAction action;
};

// The answer a file dialog's caller waits for, given once: by the dialog, or as cancelled when the
// event loop ends first.
class DialogAnswer {
 public:
  std::future<std::optional<ChosenFile>> future() { return promise_.get_future(); }
  void give(std::optional<ChosenFile> chosen) {
    std::lock_guard lock(mutex_);
    if (given_) return;
    given_ = true;
    promise_.set_value(std::move(chosen));
  }

 private:
  std::mutex mutex_;
  bool given_ = false;
  std::promise<std::optional<ChosenFile>> promise_;
};

}  // namespace

struct App::Impl {
  App* app = nullptr;
  Settings settings;
  SetupStep setup;
  MenuEventHandler menu_handler;
  CommandHandler command_handler;
  RunEventHandler run_handler;
  bool file_dialogs = false;
  std::filesystem::path executable;  // the program's file as it was at start; restart runs it
  std::unique_ptr<updater::Service> update_service;

  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  gulong message_signal = 0;
  GCancellable* cancellable = nullptr;
  GMainLoop* loop = nullptr;
  std::thread::id main_thread;

  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* menubar = nullptr;
  GtkAccelGroup* accelerators = nullptr;
  std::vector<gulong> window_signals;
  std::vector<gulong> view_signals;

  std::optional<Menu> menu;
  std::vector<Rendered> rendered;

  GtkApplication* instance = nullptr;  // owns the application identifier on the session bus
  std::optional<InstanceLock> data_lock;

  // File dialogs waited for; once the loop has ended, none waits any more.
  std::mutex dialogs_mutex;
  bool dialogs_closed = false;
  std::vector<std::shared_ptr<DialogAnswer>> open_dialogs;

  int exit_status = 0;
  bool restart_requested = false;
  bool ending = false;
  std::vector<guint> signal_watches;
  guint grace_timer = 0;

  // --- the window -------------------------------------------------------------------------

  void create_window() {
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
        g_signal_connect(view, "context-menu", G_CALLBACK(&Impl::on_context_menu), this));
    view_signals.push_back(
        g_signal_connect(view, "decide-policy", G_CALLBACK(&Impl::on_decide_policy), this));
    view_signals.push_back(g_signal_connect(view, "permission-request",
                                            G_CALLBACK(&Impl::on_permission_request), this));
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
        g_signal_connect(window, "delete-event", G_CALLBACK(&Impl::on_delete_event), this));
    window_signals.push_back(
        g_signal_connect(window, "destroy", G_CALLBACK(&Impl::on_window_destroyed), this));

    if (menu) render_menu();
    gtk_widget_show_all(window);
  }

  void destroy_window() {
    if (window == nullptr) return;
    for (gulong id : view_signals) g_signal_handler_disconnect(view, id);
    for (gulong id : window_signals) g_signal_handler_disconnect(window, id);
    view_signals.clear();
    window_signals.clear();
    GtkWidget* gone = window;
    window = view = box = menubar = nullptr;
    rendered.clear();
    gtk_widget_destroy(gone);
  }

  // Before the program is replaced: without the window and the web context the engine's processes
  // end; each is reaped (killed at the end of the grace) so none outlives the exec as a zombie.
  void end_engine() {
    destroy_window();
    g_object_unref(context);
    context = nullptr;
    end_child_processes(kEngineGrace, [] { g_main_context_iteration(nullptr, FALSE); });
  }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) {
    return TRUE;
  }

  // The interface's own text menu pastes through the page's clipboard API, which the engine asks
  // about: granted to the interface alone. Every other request keeps the engine's default (no).
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                        gpointer data) {
    if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return FALSE;
    if (static_cast<Impl*>(data)->from_interface()) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return TRUE;
  }

  // The window shows the interface and nothing else: a file dropped outside the page's own drop
  // zones, or a link, would otherwise replace the interface (and its unsaved edits) with another
  // document. Navigations away from the embedded files and new windows are ignored.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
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

  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    guarded("close request", [&] { static_cast<Impl*>(data)->raise_close_request(); });
    return TRUE;
  }

  static void on_window_destroyed(GtkWidget*, gpointer data) {
    guarded("window destroyed", [&] {
      auto* impl = static_cast<Impl*>(data);
      // Gone without our doing: the signals died with it.
      impl->window_signals.clear();
      impl->view_signals.clear();
      impl->window = impl->view = impl->box = impl->menubar = nullptr;
      impl->rendered.clear();
      impl->request_exit(std::nullopt, false);
    });
  }

  // The window's close request goes to the page; with no page handler it becomes an exit request.
  void raise_close_request() {
    if (view == nullptr) return;
    const std::string_view script = close_request_script();
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
        cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            g_error_free(error);
            return;
          }
          const bool taken =
              value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
          if (value != nullptr) g_object_unref(value);
          if (error != nullptr) g_error_free(error);
          guarded("close request", [&] {
            if (!taken) static_cast<Impl*>(data)->request_exit(std::nullopt, false);
          });
        },
        this);
  }

  // --- exit and restart ---------------------------------------------------------------------

  void request_exit(std::optional<int> code, bool restart) {
    if (ending) return;
    RunEvent event;
    event.kind = RunEvent::Kind::ExitRequested;
    event.exit_code = code;
    if (run_handler) run_handler(*app, event);
    if (event.prevented) return;
    end(code.value_or(0), restart);
  }

  void end(int status, bool restart) {
    if (ending) return;
    ending = true;
    exit_status = status;
    restart_requested = restart;
    destroy_window();
    if (loop != nullptr) g_main_loop_quit(loop);
  }

  void queue_exit(int status, bool restart) {
    // An idle callback runs after the current callback (the command) has returned.
    auto* request = new std::pair<Impl*, std::pair<int, bool>>(this, {status, restart});
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
          auto* r = static_cast<std::pair<Impl*, std::pair<int, bool>>*>(data);
          guarded("exit request", [&] {
            r->first->request_exit(r->second.second ? std::nullopt : std::optional(r->second.first),
                                   r->second.second);
          });
          return G_SOURCE_REMOVE;
        },
        request,
        [](gpointer data) { delete static_cast<std::pair<Impl*, std::pair<int, bool>>*>(data); });
  }

  // --- termination signals ------------------------------------------------------------------

  // Logging out, kill and a closed terminal send these. Each is a close request like the close
  // button's, so the interface saves before it quits.
  void watch_signals() {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
      signal_watches.push_back(g_unix_signal_add(number, &Impl::on_signal, this));
    }
  }

  // Without a watch a signal has its default action again: it ends the process at once.
  void unwatch_signals() {
    for (const guint watch : signal_watches) g_source_remove(watch);
    signal_watches.clear();
  }

  void stop_signal_handling() {
    unwatch_signals();
    if (grace_timer != 0) g_source_remove(grace_timer);
    grace_timer = 0;
  }

  static gboolean on_signal(gpointer data) {
    guarded("signal", [&] {
      auto* impl = static_cast<Impl*>(data);
      impl->unwatch_signals();  // a second signal is not waited for
      impl->raise_close_request();
      impl->grace_timer =
          g_timeout_add(static_cast<guint>(kSignalGrace.count()), &Impl::on_grace_over, impl);
    });
    return G_SOURCE_REMOVE;
  }

  // The interface has not quit in time: the process ends anyway, as a success.
  static gboolean on_grace_over(gpointer data) {
    guarded("signal grace", [&] {
      auto* impl = static_cast<Impl*>(data);
      impl->grace_timer = 0;
      impl->end(0, false);
    });
    return G_SOURCE_REMOVE;
  }

  // --- the menu -----------------------------------------------------------------------------

  void render_menu() {
    if (menubar == nullptr || !menu) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menubar));
    for (GList* child = children; child != nullptr; child = child->next) {
      gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    if (accelerators != nullptr) {
      gtk_window_remove_accel_group(GTK_WINDOW(window), accelerators);
      g_object_unref(accelerators);
    }
    accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
    rendered.clear();
    for (const MenuItem& item : menu->items) {
      rendered.push_back(render_item(item, GTK_MENU_SHELL(menubar)));
    }
    gtk_widget_show_all(menubar);
  }

  Rendered render_item(const MenuItem& item, GtkMenuShell* parent) {
    Rendered node;
    // A submenu without items would open as an empty popup: it stays in the menu's data but is
    // not shown (the default Help menu has nothing here).
    if (item.kind == MenuItem::Kind::Submenu && item.items.empty()) return node;
    if (item.kind == MenuItem::Kind::Separator) {
      node.widget = gtk_separator_menu_item_new();
    } else if (item.kind == MenuItem::Kind::Check) {
      node.widget = gtk_check_menu_item_new_with_label(item.label.c_str());
    } else {
      node.widget = gtk_menu_item_new_with_label(item.label.c_str());
    }
    gtk_menu_shell_append(parent, node.widget);
    if (item.kind == MenuItem::Kind::Submenu) {
      GtkWidget* submenu = gtk_menu_new();
      gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(node.widget), submenu);
      for (const MenuItem& child : item.items) {
        node.children.push_back(render_item(child, GTK_MENU_SHELL(submenu)));
      }
      return node;
    }
    if (item.kind == MenuItem::Kind::Separator) return node;
    if (!item.accelerator.empty()) {
      guint key = 0;
      GdkModifierType modifiers{};
      gtk_accelerator_parse(gtk_accelerator(item.accelerator).c_str(), &key, &modifiers);
      if (key != 0) {
        gtk_widget_add_accelerator(node.widget, "activate", accelerators, key, modifiers,
                                   GTK_ACCEL_VISIBLE);
      }
    }
    auto* action = new ItemAction{this, item.kind, item.id, item.action};
    g_signal_connect_data(
        node.widget, "activate", G_CALLBACK(&Impl::on_item_activated), action,
        [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }, GConnectFlags{});
    return node;
  }

  static void on_item_activated(GtkMenuItem*, gpointer data) {
    guarded("menu item", [&] {
      auto* action = static_cast<ItemAction*>(data);
      Impl* impl = action->impl;
      if (action->kind == MenuItem::Kind::Standard) {
        impl->perform(action->action);
      } else if (impl->menu_handler) {
        impl->menu_handler(*impl->app, action->id);
      }
    });
  }

  void perform(StandardAction action) {
    WebKitWebView* web = view != nullptr ? WEBKIT_WEB_VIEW(view) : nullptr;
    switch (action) {
      case StandardAction::About:
        gtk_show_about_dialog(window != nullptr ? GTK_WINDOW(window) : nullptr, "program-name",
                              settings.product_name.c_str(), "version", settings.version.c_str(),
                              nullptr);
        break;
      case StandardAction::Hide:
      case StandardAction::Minimize:
        if (window != nullptr) gtk_window_iconify(GTK_WINDOW(window));
        break;
      case StandardAction::Quit:
        // Like the last window going away: an exit request the application may hold back.
        request_exit(std::nullopt, false);
        break;
      case StandardAction::CloseWindow:
        raise_close_request();
        break;
      case StandardAction::Undo:
        if (web) webkit_web_view_execute_editing_command(web, WEBKIT_EDITING_COMMAND_UNDO);
        break;
      case StandardAction::Redo:
        if (web) webkit_web_view_execute_editing_command(web, WEBKIT_EDITING_COMMAND_REDO);
        break;
      case StandardAction::Cut:
        if (web) webkit_web_view_execute_editing_command(web, WEBKIT_EDITING_COMMAND_CUT);
        break;
      case StandardAction::Copy:
        if (web) webkit_web_view_execute_editing_command(web, WEBKIT_EDITING_COMMAND_COPY);
        break;
      case StandardAction::Paste:
        if (web) webkit_web_view_execute_editing_command(web, WEBKIT_EDITING_COMMAND_PASTE);
        break;
      case StandardAction::SelectAll:
        if (web) webkit_web_view_execute_editing_command(web, WEBKIT_EDITING_COMMAND_SELECT_ALL);
        break;
      case StandardAction::EnterFullScreen:
      case StandardAction::Zoom:
        if (window != nullptr) {
          GdkWindow* native = gtk_widget_get_window(window);
          const GdkWindowState state = native ? gdk_window_get_state(native) : GdkWindowState{};
          if (action == StandardAction::Zoom) {
            if (state & GDK_WINDOW_STATE_MAXIMIZED) {
              gtk_window_unmaximize(GTK_WINDOW(window));
            } else {
              gtk_window_maximize(GTK_WINDOW(window));
            }
          } else if (state & GDK_WINDOW_STATE_FULLSCREEN) {
            gtk_window_unfullscreen(GTK_WINDOW(window));
          } else {
            gtk_window_fullscreen(GTK_WINDOW(window));
          }
        }
        break;
    }
  }

  static bool same_shape(const std::vector<MenuItem>& a, const std::vector<Rendered>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].kind == MenuItem::Kind::Submenu && !same_shape(a[i].items, b[i].children)) {
        return false;
      }
    }
    return true;
  }

  tolvane::Result<void> relabel(const std::vector<MenuItem>& items,
                                const std::vector<Rendered>& nodes) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const MenuItem& item = items[i];
      if (item.kind == MenuItem::Kind::Separator || nodes[i].widget == nullptr) continue;
      GtkMenuItem* widget = GTK_MENU_ITEM(nodes[i].widget);
      const gchar* current = gtk_menu_item_get_label(widget);
      if (current == nullptr) return tolvane::fail("Menü öğesi okunamadı: " + item.label);
      if (item.label != current) gtk_menu_item_set_label(widget, item.label.c_str());
      if (item.kind == MenuItem::Kind::Submenu) {
        if (auto nested = relabel(item.items, nodes[i].children); !nested) return nested;
      }
    }
    return {};
  }

  // --- the command channel -------------------------------------------------------------------

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer data) {
    guarded("command", [&] { static_cast<Impl*>(data)->receive(value, reply); });
    return TRUE;
  }

  bool from_interface() const {
    if (view == nullptr) return false;
    const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
    return uri != nullptr && std::string_view(uri).starts_with(std::string(kScheme) + "://");
  }

  void receive(JSCValue* value, WebKitScriptMessageReply* reply) {
    if (!from_interface() || !jsc_value_is_string(value)) {
      webkit_script_message_reply_return_error_message(reply, "Invalid call");
      return;
    }
    gchar* raw = jsc_value_to_string(value);
    auto message = json::parse(raw != nullptr ? raw : "");
    g_free(raw);
    const json::Value* id =
        message && message->is_object() ? message->as_object().find("id") : nullptr;
    const json::Value* name = id ? message->as_object().find("name") : nullptr;
    const json::Value* args = id ? message->as_object().find("args") : nullptr;
    if (id == nullptr || !id->is_number() || name == nullptr || !name->is_string() ||
        args == nullptr) {
      webkit_script_message_reply_return_error_message(reply, "Invalid call");
      return;
    }

    auto pending = std::make_shared<PendingReply>();
    pending->reply = webkit_script_message_reply_ref(reply);
    pending->context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    pending->id = json::write_compact(*id);
    Call call{name->as_string(), *args, Reply(name->as_string(), [pending](Reply::Answer answer) {
                std::string text = envelope(pending->id, answer);
                on_main_thread([pending, text = std::move(text)] {
                  JSCValue* result = jsc_value_new_string(pending->context, text.c_str());
                  webkit_script_message_reply_return_value(pending->reply, result);
                  g_object_unref(result);
                });
              })};

    if (call.name.starts_with("plugin:")) {
      // Only granted services are served; a granted one the shell does not have is not found.
      bool granted = false;
      for (const std::string& permission : settings.permissions) granted |= permission == call.name;
      if (!granted) return call.reply.reject(not_allowed_message(call.name));
      if (update_service && update_service->handle(call)) return;
      call.reply.reject(not_found_message(call.name));
      return;
    }
    const bool handled = command_handler && command_handler(*app, call);
    if (!handled) call.reply.reject(not_found_message(call.name));
  }

  // --- the custom scheme ---------------------------------------------------------------------

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    bool answered = false;
    guarded("scheme request", [&] {
      auto response = serve(webkit_uri_scheme_request_get_path(request), impl->settings.csp);
      if (!response) {
        GError* error =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, response.error().c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        answered = true;
        return;
      }
      auto* body = new std::string(std::move(response->body));
      GBytes* bytes = g_bytes_new_with_free_func(
          body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); },
          body);
      GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
      WebKitURISchemeResponse* reply =
          webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
      webkit_uri_scheme_response_set_status(reply, 200, "OK");
      webkit_uri_scheme_response_set_content_type(reply, response->content_type.c_str());
      SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
      soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
      for (const auto& [header, value] : response->headers) {
        soup_message_headers_append(headers, header.c_str(), value.c_str());
      }
      webkit_uri_scheme_response_set_http_headers(reply, headers);
      webkit_uri_scheme_request_finish_with_response(request, reply);
      g_object_unref(reply);
      g_object_unref(stream);
      g_bytes_unref(bytes);
      answered = true;
    });
    if (!answered) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "Internal error");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
    }
  }

  using DialogHolder = std::shared_ptr<DialogAnswer>;

  static void on_dialog_response(GtkNativeDialog* self, gint response, gpointer data) {
    const DialogHolder& answer = *static_cast<DialogHolder*>(data);
    std::optional<ChosenFile> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
      GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(self));
      if (file != nullptr) {
        if (gchar* path = g_file_get_path(file)) {
          chosen = ChosenFile{path, true};
          g_free(path);
        } else if (gchar* uri = g_file_get_uri(file)) {
          chosen = ChosenFile{uri, false};
          g_free(uri);
        }
        g_object_unref(file);
      }
    }
    guarded("file dialog", [&] { answer->give(std::move(chosen)); });
    g_object_unref(self);
  }

  static void free_dialog_holder(gpointer data, GClosure*) {
    delete static_cast<DialogHolder*>(data);
  }

  // --- file dialogs --------------------------------------------------------------------------

  tolvane::Result<std::optional<ChosenFile>> run_dialog(bool save, std::string suggested) {
    if (!file_dialogs) return tolvane::fail("File dialogs are not enabled");
    if (std::this_thread::get_id() == main_thread) {
      return tolvane::fail("A file dialog cannot be waited for on the main thread");
    }
    auto done = std::make_shared<DialogAnswer>();
    auto answer = done->future();
    {
      std::lock_guard lock(dialogs_mutex);
      if (dialogs_closed) return std::optional<ChosenFile>();
      open_dialogs.push_back(done);
    }
    on_main_thread([this, save, suggested = std::move(suggested), done] {
#ifdef TOLVANE_SHELL_PROBE
      if (auto answer = save ? take_probe_save_answer() : take_probe_open_answer()) {
        done->give(ChosenFile{std::move(*answer), true});
        return;
      }
#endif
      GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
          nullptr, window != nullptr ? GTK_WINDOW(window) : nullptr,
          save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
      gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), FALSE);
      if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested.c_str());
      }
      auto* holder = new DialogHolder(done);
      g_signal_connect_data(dialog, "response", G_CALLBACK(&Impl::on_dialog_response), holder,
                            &Impl::free_dialog_holder, GConnectFlags{});
      gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
      gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    });
    auto chosen = answer.get();
    std::lock_guard lock(dialogs_mutex);
    std::erase(open_dialogs, done);
    return chosen;
  }

  // At the end of the loop nothing would answer a dialog any more: every caller still waiting is
  // answered as if cancelled, and later callers are at once.
  void close_dialogs() {
    std::lock_guard lock(dialogs_mutex);
    dialogs_closed = true;
    for (const auto& waiting : open_dialogs) waiting->give(std::nullopt);
  }

  // --- one instance --------------------------------------------------------------------------

  // Makes this process the application's instance on the session bus, or asks the one there to
  // present its window; then takes the data folder's lock. Nothing when this start goes on.
  tolvane::Result<std::optional<AlreadyRunning>> claim_instance(
      const std::filesystem::path& data_folder) {
    instance = gtk_application_new(settings.identifier.c_str(), GApplicationFlags{});
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(instance), nullptr, &error)) {
      // A bus that will not have us is no reason not to start: the folder's lock still guards it.
      std::fprintf(stderr, "tolvane-api: %s\n", error->message);
      g_error_free(error);
    } else if (g_application_get_is_remote(G_APPLICATION(instance))) {
      g_application_activate(G_APPLICATION(instance));
      if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(instance))) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      }
      return std::optional(AlreadyRunning::HandedOver);
    } else {
      g_signal_connect(instance, "activate", G_CALLBACK(&Impl::on_activate), this);
    }
    auto folder = owner_only_folder(data_folder);
    if (!folder) return tolvane::Error{folder.error()};
    auto lock = InstanceLock::take(*folder);
    if (!lock) return tolvane::Error{lock.error()};
    if (!lock->has_value()) return std::optional(AlreadyRunning::DataFolderInUse);
    data_lock = std::move(*lock);
    return std::optional<AlreadyRunning>();
  }

  // Another start asked for the application: its window comes forward, from the taskbar too.
  static void on_activate(GApplication*, gpointer data) {
    guarded("activate", [&] {
      auto* impl = static_cast<Impl*>(data);
      if (impl->window == nullptr) return;
      gtk_window_deiconify(GTK_WINDOW(impl->window));
      gtk_window_present(GTK_WINDOW(impl->window));
    });
  }

  // The loop has ended: a new start must become the instance, not be handed over to this one.
  void leave_instance() {
    data_lock.reset();
    if (instance == nullptr) return;
    g_signal_handlers_disconnect_by_data(instance, this);
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(instance));
    if (bus == nullptr) return;
    GVariant* released = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", settings.identifier.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (released != nullptr) g_variant_unref(released);
  }
};

// --- App -----------------------------------------------------------------------------------

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->app = this;
}

App::~App() {
  // The update service's thread may still be answering a call; it ends before the window goes.
  impl_->update_service.reset();
  g_cancellable_cancel(impl_->cancellable);
  impl_->destroy_window();
  if (impl_->message_signal != 0) {
    g_signal_handler_disconnect(impl_->content, impl_->message_signal);
  }
  if (impl_->accelerators != nullptr) g_object_unref(impl_->accelerators);
  if (impl_->instance != nullptr) g_object_unref(impl_->instance);
  g_object_unref(impl_->content);
  g_object_unref(impl_->cancellable);
  if (impl_->loop != nullptr) g_main_loop_unref(impl_->loop);
  // The web context stays: the scheme handler it holds refers to the settings until exit.
}

int App::run(RunEventHandler on_run_event) {
  Impl& impl = *impl_;
  impl.run_handler = std::move(on_run_event);
  impl.loop = g_main_loop_new(nullptr, FALSE);
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<Impl*>(data);
        guarded("start", [&] {
          self->create_window();
          if (self->run_handler) {
            RunEvent ready;
            ready.kind = RunEvent::Kind::Ready;
            self->run_handler(*self->app, ready);
          }
          if (self->setup) {
            if (auto done = self->setup(*self->app); !done) {
              std::fprintf(stderr, "%s\n", done.error().c_str());
              self->ending = true;
              self->exit_status = 1;
              self->destroy_window();
              g_main_loop_quit(self->loop);
            }
          }
        });
        return G_SOURCE_REMOVE;
      },
      &impl);
  impl.watch_signals();
  g_main_loop_run(impl.loop);
  impl.stop_signal_handling();
  impl.close_dialogs();
  impl.leave_instance();
  return impl.exit_status;
}

bool App::restart_requested() const {
  return impl_->restart_requested;
}

tolvane::Result<void> App::replace_process() {
  impl_->end_engine();
  // The path recorded at start, not /proc/self/exe: after an update that names the replaced,
  // deleted file.
  return exec_again(impl_->executable);
}

void App::exit(int status) {
  impl_->queue_exit(status, false);
}

void App::restart() {
  impl_->queue_exit(0, true);
}

tolvane::Result<void> App::emit(std::string_view event) {
  return emit(event, json::Value());
}

tolvane::Result<void> App::emit(std::string_view event, const json::Value& payload) {
  if (impl_->view == nullptr) return tolvane::fail("No window to send the event to");
  const std::string script = event_script(event, payload);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(impl_->view), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return {};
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

std::optional<Menu> App::menu() const {
  return impl_->menu;
}

tolvane::Result<void> App::set_menu(Menu menu) {
  impl_->menu = std::move(menu);
  impl_->render_menu();
  return {};
}

tolvane::Result<void> App::relabel_menu(const Menu& menu) {
  if (!impl_->menu) return tolvane::fail("No menu is set");
  if (impl_->menubar != nullptr) {
    if (!Impl::same_shape(menu.items, impl_->rendered)) {
      return tolvane::fail("The menu does not match the one shown");
    }
    if (auto done = impl_->relabel(menu.items, impl_->rendered); !done) return done;
  }
  impl_->menu = menu;
  return {};
}

Menu App::default_menu() const {
  return shell::default_menu(impl_->settings.product_name);
}

tolvane::Result<std::filesystem::path> App::data_dir() const {
  return owner_only_folder(std::filesystem::path(g_get_user_data_dir()) /
                           impl_->settings.identifier);
}

tolvane::Result<std::optional<ChosenFile>> App::open_file_dialog() {
  return impl_->run_dialog(false, {});
}

tolvane::Result<std::optional<ChosenFile>> App::save_file_dialog(
    const std::string& suggested_name) {
  return impl_->run_dialog(true, suggested_name);
}

namespace {

// The window draws without the GPU (see create_window), yet at start-up GDK would still probe GLX
// when it opens the display, and WebKit would set up EGL and GLES in this process to choose a
// DMA-BUF renderer. With Mesa's software driver the GLX probe alone starts eight rasteriser
// threads. The web process opens GDK too and inherits the first switch. A value the user set is
// kept. (WebKit still opens an EGL display here to find a render node. Naming one in
// WEBKIT_WEB_RENDER_DEVICE_FILE would spare it, but WebKit starts passing the desktop's settings
// to the page (its font, dark style, font rendering) along with that display: without it, form
// controls take the engine's default font.)
// g_setenv must not race other threads reading the environment: this runs before GTK and WebKit
// start theirs, while the program's worker pools have nothing to do yet.
void skip_unused_gl_setup() {
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

}  // namespace

// --- Builder -------------------------------------------------------------------------------

Builder::Builder() = default;
Builder::~Builder() = default;

Builder& Builder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::on_menu_event(MenuEventHandler handler) {
  menu_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::updater() {
  updater_ = true;
  return *this;
}

Builder& Builder::file_dialogs() {
  file_dialogs_ = true;
  return *this;
}

Builder& Builder::commands(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

tolvane::Result<Built> Builder::build(Settings settings) {
  skip_unused_gl_setup();
  if (!gtk_init_check(nullptr, nullptr)) return tolvane::fail("no display could be opened");
  g_set_prgname(settings.identifier.c_str());
  g_set_application_name(settings.product_name.c_str());

  auto impl = std::make_unique<App::Impl>();
  impl->settings = std::move(settings);
#ifdef TOLVANE_SHELL_PROBE
  probe_update_settings(impl->settings);
#endif
  // Before anything is written into the data folder, the web engine's files included.
  const std::filesystem::path data_folder =
      std::filesystem::path(g_get_user_data_dir()) / impl->settings.identifier;
  auto running = impl->claim_instance(data_folder);
  if (!running) return tolvane::Error{running.error()};
  if (*running) return Built{nullptr, **running, data_folder};
  impl->setup = std::move(setup_);
  impl->menu_handler = std::move(menu_handler_);
  impl->command_handler = std::move(command_handler_);
  impl->file_dialogs = file_dialogs_;
  std::error_code no_link;
  impl->executable = std::filesystem::read_symlink("/proc/self/exe", no_link);
  if (no_link) impl->executable = "/proc/self/exe";
  if (updater_) {
    updater::Settings service;
    service.endpoint = impl->settings.updater.endpoint;
    service.pubkey = impl->settings.updater.pubkey;
    service.allow_downgrades = impl->settings.updater.allow_downgrades;
    service.require_signed_version = impl->settings.updater.require_signed_version;
    service.current_version = impl->settings.version;
    service.executable = impl->executable;
    // Progress events are sent from the service's thread; the page is reached on the main one.
    App::Impl* owner = impl.get();
    impl->update_service = std::make_unique<updater::Service>(
        std::move(service), [owner](std::string_view event, const json::Value& payload) {
          on_main_thread([owner, event = std::string(event), payload] {
            (void)owner->app->emit(event, payload);
          });
        });
  }
  impl->main_thread = std::this_thread::get_id();
  impl->cancellable = g_cancellable_new();
  impl->menu = shell::default_menu(impl->settings.product_name);

  auto context = owner_only_web_context(impl->settings.identifier);
  if (!context) return tolvane::Error{context.error()};
  impl->context = *context;
  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(impl->context, scheme.c_str(),
                                         &App::Impl::on_scheme_request, impl.get(), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(impl->context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  impl->content = webkit_user_content_manager_new();
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          impl->content, kChannelName, nullptr)) {
    g_object_unref(impl->content);
    return tolvane::fail("the command channel could not be registered");
  }
  impl->message_signal = g_signal_connect(
      impl->content, (std::string("script-message-with-reply-received::") + kChannelName).c_str(),
      G_CALLBACK(&App::Impl::on_script_message), impl.get());
  const std::string bridge(bridge_script());
  WebKitUserScript* script =
      webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(impl->content, script);
  webkit_user_script_unref(script);

  return Built{std::unique_ptr<App>(new App(std::move(impl))), AlreadyRunning::HandedOver, {}};
}

}  // namespace shell
