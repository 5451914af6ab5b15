// The driver side of tolvane-api-probe, a test build of the desktop application used by the
// smoke test and the start-up benchmark; it is never linked into tolvane-api. The shell hands it
// the window before the interface loads. From then on it reads one command per line on standard
// input and answers on standard output, one line each, starting with "@probe ":
//
//   js BODY           runs BODY as an async function in the page  → "@probe js JSON"
//                                                                    | "@probe js-error TEXT"
//   menu              the menu bar's labels, "-" for a separator   → "@probe menu JSON"
//   close             asks the window to close, as its close button → "@probe closing"
//   screenshot PATH   the window as a PNG file                     → "@probe screenshot PATH"
//   resize W H        the window resized so that the page is W × H pixels (the size is
//                     applied by the toolkit after the answer)     → "@probe resize W H"
//   icons             the window's icon sizes, [[width, height], …] → "@probe icons JSON"
//   open-file PATH    the next open-file dialog answers PATH at once instead of showing
//                                                                  → "@probe open-file PATH"
//   save-file PATH    the next save dialog answers PATH at once instead of showing
//                                                                  → "@probe save-file PATH"
//   inherited         the descriptors open when this program image started, each as
//                     "FD TARGET" (what the starting process or a replaced image handed over)
//                                                                  → "@probe inherited JSON"
//   key ACCEL         presses and releases the keys ACCEL names (a toolkit accelerator such as
//                     "<Control><Shift>w" or "Escape") in the window  → "@probe key ACCEL"
//   click X Y BUTTON  presses and releases mouse button BUTTON at X, Y of the web view
//                                                                  → "@probe click X Y BUTTON"
//   origin            where the web view's top left corner is on the screen
//                                                                  → "@probe origin X Y"
//   clipboard TEXT    puts TEXT on the clipboard, as another program would
//                                                                  → "@probe clipboard"
//   window            the window's state: {"visible", "iconified", "withdrawn"}
//                                                                  → "@probe window JSON"
//
// Unasked it reports "@probe load-finished URI" and "@probe page JSON" for each report of its
// page script: {"paint": epoch ms} at the first contentful paint, {"event": name} for each shell
// event the page receives (this listener is registered before the interface's own), and whatever
// a test's script posts. A start that fails before the window exists reports its message dialog
// once it is on the screen: "@probe dialog JSON", {"title", "texts": the texts of its labels}.
// At the end of its input the process ends at once, so it never outlives its driver.
//
// The update service can be pointed at a test's release server: TOLVANE_PROBE_UPDATE_ENDPOINT
// and TOLVANE_PROBE_UPDATE_PUBKEY replace the built-in endpoint and key, and a last line
// "tolvane-probe-version:X.Y.Z" appended to the executable's file names the running version, so
// a test's package (this program with another such line) is a newer version once installed.
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/value.h"
#include "json/writer.h"
#include "shell/gtk_probe_hooks.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr const char* kReportChannel = "tolvaneProbe";

constexpr const char* kPageScript = R"js((() => {
  const shell = window.__TOLVANE_SHELL__;
  const channel = window.webkit.messageHandlers.tolvaneProbe;
  if (!shell || !channel) return;
  const report = (message) => channel.postMessage(JSON.stringify(message));
  for (const event of ["tolvane-save-and-exit", "tolvane-open-settings"]) {
    shell.listen(event, () => report({ event }));
  }
  new PerformanceObserver((list, observer) => {
    for (const entry of list.getEntries()) {
      if (entry.name !== "first-contentful-paint") continue;
      observer.disconnect();
      report({ paint: performance.timeOrigin + entry.startTime });
    }
  }).observe({ type: "paint", buffered: true });
})();
)js";

struct Probe {
  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  GtkWidget* menubar = nullptr;
};

Probe& probe() {
  static Probe instance;
  return instance;
}

std::optional<std::string>& open_answer() {
  static std::optional<std::string> path;
  return path;
}

std::optional<std::string>& save_answer() {
  static std::optional<std::string> path;
  return path;
}

json::Array& inherited_descriptors() {
  static json::Array descriptors;
  return descriptors;
}

// Runs as the program image starts, before main: whatever is open then was handed over.
__attribute__((constructor)) void note_inherited_descriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::atoi(name.c_str()) == ::dirfd(dir)) continue;
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target - 1);
    inherited_descriptors().emplace_back(name + " " + std::string(target, length > 0 ? length : 0));
  }
  ::closedir(dir);
}

void say(std::string_view kind, std::string_view payload) {
  std::string line = "@probe ";
  line += kind;
  if (!payload.empty()) line += " " + std::string(payload);
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string json_text(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

json::Value menu_items(GtkWidget* shell) {
  json::Array items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* child = children; child != nullptr; child = child->next) {
    GtkWidget* widget = GTK_WIDGET(child->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) {
      items.emplace_back("-");
      continue;
    }
    const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
    if (submenu == nullptr) {
      items.emplace_back(label != nullptr ? label : "");
      continue;
    }
    json::Object node;
    node.set("label", json::Value(label != nullptr ? label : ""));
    node.set("items", menu_items(submenu));
    items.emplace_back(std::move(node));
  }
  g_list_free(children);
  return json::Value(std::move(items));
}

void run_script(const std::string& body) {
  webkit_web_view_call_async_javascript_function(
      WEBKIT_WEB_VIEW(probe().view), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          say("js-error", json_text(error != nullptr ? error->message : "no result"));
          if (error != nullptr) g_error_free(error);
          return;
        }
        char* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        say("js", text != nullptr ? text : "null");
        g_free(text);
        g_object_unref(value);
      },
      nullptr);
}

// The window as the toolkit draws it: menu bar, frame and the web view with the page's pixels
// (the web view renders without accelerated compositing, so its drawing carries them).
void take_screenshot(const std::string& path) {
  GtkWidget* window = probe().window;
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(window),
                                 gtk_widget_get_allocated_height(window));
  cairo_t* cr = cairo_create(image);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  const cairo_status_t written = cairo_surface_write_to_png(image, path.c_str());
  cairo_surface_destroy(image);
  if (written != CAIRO_STATUS_SUCCESS) {
    say("screenshot-error", json_text(cairo_status_to_string(written)));
  } else {
    say("screenshot", path);
  }
}

// Delivers a key press and its release as the display would.
bool send_key(const std::string& accelerator) {
  guint keyval = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &keyval, &modifiers);
  GdkWindow* window = gtk_widget_get_window(probe().window);
  if (keyval == 0 || window == nullptr) return false;
  GdkDisplay* display = gdk_window_get_display(window);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
  for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = FALSE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    event->key.hardware_keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
    event->key.group = count > 0 ? static_cast<guint8>(keys[0].group) : 0;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  g_free(keys);
  return true;
}

// Delivers a press and release of mouse button `button` at (x, y) of the web view.
bool send_click(double x, double y, guint button) {
  GdkWindow* window = gtk_widget_get_window(probe().view);
  if (window == nullptr) return false;
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  GdkDisplay* display = gdk_window_get_display(window);
  for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.send_event = FALSE;
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = x;
    event->button.y = y;
    event->button.x_root = origin_x + x;
    event->button.y_root = origin_y + y;
    event->button.button = button;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK << (button - 1) : 0;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  return true;
}

// The web view's top left corner in the screen's pixels, as "X Y".
std::string view_origin() {
  GdkWindow* window = gtk_widget_get_window(probe().view);
  gint x = 0;
  gint y = 0;
  if (window != nullptr) gdk_window_get_origin(window, &x, &y);
  return std::to_string(x) + " " + std::to_string(y);
}

json::Value window_state() {
  GtkWidget* window = probe().window;
  GdkWindow* native = gtk_widget_get_window(window);
  const GdkWindowState state = native != nullptr ? gdk_window_get_state(native) : GdkWindowState{};
  json::Object out;
  out.set("visible", json::Value(static_cast<bool>(gtk_widget_get_visible(window))));
  out.set("iconified", json::Value((state & GDK_WINDOW_STATE_ICONIFIED) != 0));
  out.set("withdrawn", json::Value((state & GDK_WINDOW_STATE_WITHDRAWN) != 0));
  return json::Value(std::move(out));
}

// Resizes the window by what the page's size must change: the menu bar and the frame keep theirs.
bool resize_page(const std::string& size) {
  int width = 0;
  int height = 0;
  if (std::sscanf(size.c_str(), "%d %d", &width, &height) != 2 || width <= 0 || height <= 0) {
    return false;
  }
  GtkWidget* window = probe().window;
  GtkWidget* view = probe().view;
  int window_width = 0;
  int window_height = 0;
  gtk_window_get_size(GTK_WINDOW(window), &window_width, &window_height);
  const int extra_width = window_width - gtk_widget_get_allocated_width(view);
  const int extra_height = window_height - gtk_widget_get_allocated_height(view);
  gtk_window_resize(GTK_WINDOW(window), width + extra_width, height + extra_height);
  return true;
}

json::Value window_icon_sizes() {
  json::Array sizes;
  GList* icons = gtk_window_get_icon_list(GTK_WINDOW(probe().window));
  for (GList* icon = icons; icon != nullptr; icon = icon->next) {
    GdkPixbuf* pixbuf = GDK_PIXBUF(icon->data);
    sizes.emplace_back(json::Array{json::Value::from_i64(gdk_pixbuf_get_width(pixbuf)),
                                   json::Value::from_i64(gdk_pixbuf_get_height(pixbuf))});
  }
  g_list_free(icons);
  return json::Value(std::move(sizes));
}

void perform(const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
  if (probe().window == nullptr) {
    say("error", json_text("the window is gone"));
  } else if (command == "js") {
    run_script(argument);
  } else if (command == "menu") {
    say("menu", json::write_compact(menu_items(probe().menubar)));
  } else if (command == "close") {
    gtk_window_close(GTK_WINDOW(probe().window));
    say("closing", "");
  } else if (command == "screenshot") {
    take_screenshot(argument);
  } else if (command == "resize") {
    if (resize_page(argument)) {
      say("resize", argument);
    } else {
      say("error", json_text("resize wants a width and a height: " + argument));
    }
  } else if (command == "icons") {
    say("icons", json::write_compact(window_icon_sizes()));
  } else if (command == "open-file") {
    open_answer() = argument;
    say("open-file", argument);
  } else if (command == "save-file") {
    save_answer() = argument;
    say("save-file", argument);
  } else if (command == "inherited") {
    say("inherited", json::write_compact(json::Value(inherited_descriptors())));
  } else if (command == "key") {
    if (send_key(argument)) {
      say("key", argument);
    } else {
      say("error", json_text("no such key or no window: " + argument));
    }
  } else if (command == "click") {
    double x = 0;
    double y = 0;
    unsigned button = 0;
    if (std::sscanf(argument.c_str(), "%lf %lf %u", &x, &y, &button) == 3 && button >= 1 &&
        button <= 5 && send_click(x, y, button)) {
      say("click", argument);
    } else {
      say("error", json_text("cannot click: " + argument));
    }
  } else if (command == "origin") {
    say("origin", view_origin());
  } else if (command == "clipboard") {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), argument.c_str(),
                           static_cast<gint>(argument.size()));
    say("clipboard", "");
  } else if (command == "window") {
    say("window", json::write_compact(window_state()));
  } else {
    say("error", json_text("unknown probe command: " + command));
  }
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* raw = nullptr;
  gsize length = 0;
  gsize terminator = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &raw, &length, &terminator, nullptr);
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  if (status != G_IO_STATUS_NORMAL) std::_Exit(3);  // the driver is gone
  std::string line(raw, terminator);
  g_free(raw);
  perform(line);
  return G_SOURCE_CONTINUE;
}

void on_page_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  say("page", text != nullptr ? text : "null");
  g_free(text);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const gchar* uri = webkit_web_view_get_uri(view);
  say("load-finished", uri != nullptr ? uri : "");
}

void on_window_destroyed(GtkWidget*, gpointer) {
  probe() = Probe{};
}

// The version named by the line "tolvane-probe-version:X.Y.Z\n" that ends this program's file.
std::optional<std::string> appended_version() {
  constexpr std::string_view kMark = "\ntolvane-probe-version:";
  constexpr long kTail = 64;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> self(std::fopen("/proc/self/exe", "rb"),
                                                       &std::fclose);
  std::string tail(kTail, '\0');
  if (!self || std::fseek(self.get(), -kTail, SEEK_END) != 0 ||
      std::fread(tail.data(), 1, tail.size(), self.get()) != tail.size() || tail.back() != '\n') {
    return std::nullopt;
  }
  const std::size_t mark = tail.rfind(kMark);
  if (mark == std::string::npos) return std::nullopt;
  const std::size_t start = mark + kMark.size();
  return tail.substr(start, tail.size() - 1 - start);
}

// The texts of the labels in `widget` and all it contains, in order.
void collect_label_texts(GtkWidget* widget, json::Array& texts) {
  if (GTK_IS_LABEL(widget)) {
    texts.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
  } else if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child != nullptr; child = child->next) {
      collect_label_texts(GTK_WIDGET(child->data), texts);
    }
    g_list_free(children);
  }
}

gboolean on_dialog_mapped(GtkWidget* dialog, GdkEvent*, gpointer) {
  json::Array texts;
  collect_label_texts(dialog, texts);
  json::Object report;
  const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
  report.set("title", json::Value(title != nullptr ? title : ""));
  report.set("texts", json::Value(std::move(texts)));
  say("dialog", json::write_compact(json::Value(std::move(report))));
  return FALSE;
}

}  // namespace

void probe_start_failure(GtkWidget* dialog) {
  g_signal_connect(dialog, "map-event", G_CALLBACK(&on_dialog_mapped), nullptr);
}

void probe_update_settings(Settings& settings) {
  if (const char* endpoint = std::getenv("TOLVANE_PROBE_UPDATE_ENDPOINT")) {
    settings.updater.endpoint = endpoint;
  }
  if (const char* pubkey = std::getenv("TOLVANE_PROBE_UPDATE_PUBKEY")) {
    settings.updater.pubkey = pubkey;
  }
  if (auto version = appended_version()) settings.version = std::move(*version);
}

// Called on the main thread, where the commands are read too.
std::optional<std::string> take_probe_open_answer() {
  return std::exchange(open_answer(), std::nullopt);
}

std::optional<std::string> take_probe_save_answer() {
  return std::exchange(save_answer(), std::nullopt);
}

void attach_probe(GtkWidget* window, GtkWidget* view, GtkWidget* menubar) {
  probe() = Probe{window, view, menubar};
  g_signal_connect(window, "destroy", G_CALLBACK(&on_window_destroyed), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);

  WebKitUserContentManager* content =
      webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
  webkit_user_content_manager_register_script_message_handler(content, kReportChannel);
  g_signal_connect(content, (std::string("script-message-received::") + kReportChannel).c_str(),
                   G_CALLBACK(&on_page_report), nullptr);
  WebKitUserScript* script =
      webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), &on_input, nullptr);
  g_io_channel_unref(input);
}

}  // namespace shell
