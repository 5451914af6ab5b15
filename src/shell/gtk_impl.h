// The toolkit backend's shared state: one App::Impl per application, made by the builder, owned
// by App, and used on the main thread (the file dialogs take their callers from any thread). Its
// work is split by job; each group of member functions below is defined in the file it names.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/gtk_dialogs.h"
#include "shell/input_order.h"
#include "shell/instance_lock.h"
#include "shell/shell.h"
#include "shell/updater/service.h"
#include "support/result.h"

namespace shell {

// A shown menu item's widget (none for an item that is not shown) and its submenu's items.
struct RenderedItem {
  GtkWidget* widget = nullptr;
  std::vector<RenderedItem> children;
};

// The end of a page script: its value (null when there is none), and whether it was cancelled
// (the application is ending) or failed.
struct ScriptEnd {
  std::unique_ptr<JSCValue, decltype(&g_object_unref)> value{nullptr, &g_object_unref};
  bool cancelled = false;
  bool failed = false;
};
using ScriptFinish = JSCValue* (*)(WebKitWebView*, GAsyncResult*, GError**);
ScriptEnd end_of_script(GObject* view, GAsyncResult* result, ScriptFinish finish);

struct App::Impl {
  App* app = nullptr;
  Settings settings;
  SetupStep setup;
  MenuEventHandler menu_handler;
  CommandHandler command_handler;
  RunEventHandler run_handler;
  std::filesystem::path executable;  // the program's file as it was at start; restart runs it
  std::unique_ptr<updater::Service> update_service;
  FileDialogs dialogs;

  // The web engine: its context (which serves the scheme) and the page's content manager (which
  // carries the command channel and the bridge script).
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  gulong message_signal = 0;
  GCancellable* cancellable = nullptr;  // cancels the page scripts still running at the end
  GMainLoop* loop = nullptr;

  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* menubar = nullptr;
  GtkAccelGroup* accelerators = nullptr;
  std::vector<gulong> window_signals;
  std::vector<gulong> view_signals;

  std::optional<Menu> menu;
  std::vector<RenderedItem> rendered;

  GtkApplication* instance = nullptr;  // owns the application identifier on the session bus
  std::optional<InstanceLock> data_lock;

  int exit_status = 0;
  bool restart_requested = false;
  bool ending = false;
  std::vector<guint> signal_watches;
  guint grace_timer = 0;

  // --- gtk_window.cpp: the window "main" and its web view ----------------------------------

  // Makes the window with its menu bar and web view, starts loading the interface, and shows it.
  void create_window();
  // Destroys the window, its signal handlers disconnected first. Nothing when there is none.
  void destroy_window();
  // Forgets the window's widgets and signal handlers, which are gone or about to go.
  void forget_window();
  // Before the program is replaced: ends and reaps the web engine's processes.
  void end_engine();
  // The window's close request goes to the page; with no page handler it becomes an exit request.
  void raise_close_request();

  // The order of the user's input into the page (gtk_input.cpp).
  InputOrder input;
  gulong input_signal = 0;
  GdkEvent* display_event = nullptr;  // the event the display is delivering now
  bool replaying = false;             // a held event is being replayed
  bool probing = false;               // a probe is on its way to the page
  bool pasting = false;               // the page is pasting
  unsigned paste_serial = 0;          // the paste under way, among those made
  guint paste_timer = 0;

  // --- gtk_input.cpp: the order of the user's input into the page --------------------------

  // Looks at the window's key events and the web view's mouse events first (create_window).
  void order_input();
  // Drops the held input and what is counted as on its way: the window is going (forget_window).
  void stop_ordering_input();
  // The page script that reports the input the page takes, and its handler (open_channel).
  tolvane::Result<void> open_input_reports();
  // Carries out `command` in its turn among the user's input.
  void order_command(std::function<void()> command);
  // Asks the page to answer a probe while held input waits for it; one at a time.
  void probe_page();
  // Pastes through the page's own reading of the clipboard (the menu item and the paste keys),
  // which gives up within seconds where the engine's would hold the page for minutes; held input
  // waits until it is done.
  void paste_through_page();
  void end_paste();

  // --- gtk_menu.cpp: the menu bar -----------------------------------------------------------

  // Draws `menu` into the menu bar, with its accelerators. Nothing without a window or a menu.
  void render_menu();
  // Carries out a standard menu item's action on the window or its web view.
  void perform(StandardAction action);

  // --- gtk_channel.cpp: the command channel -------------------------------------------------

  // Makes the content manager: the channel's script-message handler and the page bridge.
  tolvane::Result<void> open_channel();
  // Whether the view shows the embedded interface, the one page the shell answers.
  bool from_interface() const;

  // --- gtk_run_loop.cpp: exit, restart and termination signals -------------------------------

  // Raises an exit request through the run-event handler, which may hold it back; else ends.
  void request_exit(std::optional<int> code, bool restart);
  // Ends the loop with `status`, the window destroyed. Only the first call counts.
  void end(int status, bool restart);
  // An exit request raised after the current callback has returned.
  void queue_exit(int status, bool restart);
  // SIGTERM, SIGINT and SIGHUP become close requests while the loop runs.
  void watch_signals();
  void unwatch_signals();
  void stop_signal_handling();

  // --- gtk_instance.cpp: one instance per user ------------------------------------------------

  // Makes this process the application's instance on the session bus, or asks the one there to
  // present its window; then takes the data folder's lock, which alone decides without a bus.
  // Nothing when this start goes on.
  tolvane::Result<std::optional<AlreadyRunning>> claim_instance(
      const std::filesystem::path& data_folder, bool on_session_bus);
  // The loop has ended: a new start must become the instance, not be handed over to this one.
  void leave_instance();
};

}  // namespace shell
