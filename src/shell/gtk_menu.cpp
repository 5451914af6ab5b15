// The window's menu bar: drawn from the application's Menu with its accelerators, relabelled in
// place, and the standard items' actions on the window and its web view.
#include <string>
#include <string_view>
#include <utility>

#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"

namespace shell {
namespace {

// "CmdOrCtrl+Shift+Z" → "<Control><Shift>z"; "F11" → "F11".
std::string gtk_accelerator(std::string_view accelerator) {
  std::string out;
  while (true) {
    // The search starts at the second character, so a '+' that is itself the key is not taken for
    // a separator: "Ctrl++" splits into "Ctrl" and "+".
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
    // A modifier that matches none of the names above adds nothing and is stepped over like the
    // others, so "Super+K" comes out as "k".
    accelerator.remove_prefix(plus + 1);
  }
  // GTK looks keys up by name, and the name of this one is the word, not the character.
  if (accelerator == ",") {
    out += "comma";
  } else if (accelerator.size() == 1) {
    // Shift is already written as a modifier, so the letter itself goes in lower case; the ASCII
    // conversion gives the same result in every locale.
    out += static_cast<char>(g_ascii_tolower(accelerator[0]));
  } else {
    out += accelerator;
  }
  return out;
}

// What a rendered item does when chosen; owned by its "activate" handler.
struct ItemAction {
  // Borrowed: the Impl has to outlive the item and any command still waiting in order_command.
  App::Impl* impl;
  MenuItem::Kind kind;
  std::string id;
  StandardAction action;
};

// The standard items that act on the window alone, whatever the page is doing.
bool window_only(const ItemAction& action) {
  // The action field means something for standard items alone, so the kind is tested before it.
  if (action.kind != MenuItem::Kind::Standard) return false;
  switch (action.action) {
    case StandardAction::About:
    case StandardAction::Hide:
    case StandardAction::Minimize:
    case StandardAction::Zoom:
    case StandardAction::EnterFullScreen:
      return true;
    default:
      return false;
  }
}

// Runs for a click and for the item's shortcut alike, since the accelerator is bound to the same
// "activate" signal.
void on_item_activated(GtkMenuItem*, gpointer data) {
  guarded("menu item", [&] {
    // Copied, because the command below may run after the item is gone, and a menu handler that
    // calls set_menu destroys the item along with the ItemAction its signal handler owns.
    const ItemAction action = *static_cast<ItemAction*>(data);
    App::Impl* impl = action.impl;
    // These touch nothing in the page, so they need not wait behind input still on its way to it.
    if (window_only(action)) return impl->perform(action.action);
    // Carried out in turn: a shortcut typed after keys still on their way to the page acts after
    // them.
    impl->order_command([impl, action] {
      if (action.kind == MenuItem::Kind::Standard) {
        impl->perform(action.action);
      } else if (impl->menu_handler) {
        impl->menu_handler(*impl->app, action.id);
      }
    });
  });
}

void add_accelerator(GtkWidget* widget, GtkAccelGroup* accelerators,
                     const std::string& accelerator) {
  if (accelerator.empty()) return;
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(gtk_accelerator(accelerator).c_str(), &key, &modifiers);
  // The parser leaves the key at 0 for text it cannot read; the item then stays usable without a
  // shortcut.
  if (key != 0) {
    gtk_widget_add_accelerator(widget, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
  }
}

// Appends the widget for one item to `parent` and, for a submenu, calls itself for the children.
// Nodes are made in the order of the items, including one without a widget for a submenu that is
// not shown, so item i always pairs with node i; same_shape and relabel depend on that.
RenderedItem render_item(App::Impl& impl, const MenuItem& item, GtkMenuShell* parent) {
  RenderedItem node;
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
    gtk_menu_set_accel_group(GTK_MENU(submenu), impl.accelerators);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(node.widget), submenu);
    for (const MenuItem& child : item.items) {
      node.children.push_back(render_item(impl, child, GTK_MENU_SHELL(submenu)));
    }
    // A submenu only opens, so it gets neither a shortcut nor an action.
    return node;
  }
  if (item.kind == MenuItem::Kind::Separator) return node;
  add_accelerator(node.widget, impl.accelerators, item.accelerator);
  auto* action = new ItemAction{&impl, item.kind, item.id, item.action};
  // The handler owns the action: the function passed after it frees the action when the widget is
  // destroyed and its handlers go.
  g_signal_connect_data(
      node.widget, "activate", G_CALLBACK(&on_item_activated), action,
      [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }, GConnectFlags{});
  return node;
}

// Compares the number of entries level by level, going down into each submenu of `a`; labels may
// differ. Three items against two rendered children give false, while an empty submenu matches its
// node without a widget, as both have no children.
bool same_shape(const std::vector<MenuItem>& a, const std::vector<RenderedItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind == MenuItem::Kind::Submenu && !same_shape(a[i].items, b[i].children)) {
      return false;
    }
  }
  return true;
}

// Walks items and nodes by the same index, so same_shape must have accepted the pair first;
// otherwise the index could run past the nodes. The first label that cannot be read ends the walk,
// and labels set before it stay set.
tolvane::Result<void> relabel(const std::vector<MenuItem>& items,
                              const std::vector<RenderedItem>& nodes) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // Neither has a label to change: a separator shows none, and an empty submenu was never given
    // a widget.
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

// Maximized or full screen, whichever `action` names, turned the other way.
void toggle_window_state(GtkWidget* window, StandardAction action) {
  GdkWindow* native = gtk_widget_get_window(window);
  // A window not yet realized has no GdkWindow; its state then counts as neither maximized nor
  // full screen, so the toggle turns the state on.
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

// The web view's editing command for a standard editing item.
const char* editing_command(StandardAction action) {
  switch (action) {
    case StandardAction::Undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case StandardAction::Redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case StandardAction::Cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case StandardAction::Copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case StandardAction::Paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case StandardAction::SelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;  // not an editing item
  }
}

}  // namespace

// Rebuilds the whole bar from the stored menu. Without a bar or a menu it does nothing: a menu set
// before the window exists is drawn when create_window calls this.
void App::Impl::render_menu() {
  if (menubar == nullptr || !menu) return;
  // The list is a fresh copy, so destroying the widgets does not disturb the walk over it; it is
  // freed here, its elements are not.
  GList* children = gtk_container_get_children(GTK_CONTAINER(menubar));
  for (GList* child = children; child != nullptr; child = child->next) {
    gtk_widget_destroy(GTK_WIDGET(child->data));
  }
  g_list_free(children);
  // The old group leaves the window as well, or its shortcuts would remain attached beside those
  // of the new menu.
  if (accelerators != nullptr) {
    gtk_window_remove_accel_group(GTK_WINDOW(window), accelerators);
    g_object_unref(accelerators);
  }
  // Made before the items, because render_item adds each shortcut to this group.
  accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
  // The old nodes point at widgets destroyed above.
  rendered.clear();
  for (const MenuItem& item : menu->items) {
    rendered.push_back(render_item(*this, item, GTK_MENU_SHELL(menubar)));
  }
  // New GTK widgets start hidden, including those added to a bar already on the screen.
  gtk_widget_show_all(menubar);
}

// The window and the view are null before create_window and after forget_window, hence the checks
// in the cases that use them directly.
void App::Impl::perform(StandardAction action) {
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
    case StandardAction::Paste:
      paste_through_page();
      break;
    case StandardAction::Undo:
    case StandardAction::Redo:
    case StandardAction::Cut:
    case StandardAction::Copy:
    case StandardAction::SelectAll:
      if (web != nullptr) webkit_web_view_execute_editing_command(web, editing_command(action));
      break;
    case StandardAction::EnterFullScreen:
    case StandardAction::Zoom:
      if (window != nullptr) toggle_window_state(window, action);
      break;
  }
}

std::optional<Menu> App::menu() const {
  return impl_->menu;
}

// The menu is stored before it is drawn, since render_menu reads the stored one.
tolvane::Result<void> App::set_menu(Menu menu) {
  impl_->menu = std::move(menu);
  impl_->render_menu();
  return {};
}

// Changes labels on the existing widgets without rebuilding them. Shortcuts and item ids in use
// stay those of the last render_menu, so a change to them needs set_menu. With no menu bar there
// is nothing to compare, and the new menu simply replaces the stored one.
tolvane::Result<void> App::relabel_menu(const Menu& menu) {
  if (!impl_->menu) return tolvane::fail("No menu is set");
  if (impl_->menubar != nullptr) {
    // Checked for the whole tree before the first label changes, so a mismatch leaves the bar as
    // it was.
    if (!same_shape(menu.items, impl_->rendered)) {
      return tolvane::fail("The menu does not match the one shown");
    }
    if (auto done = relabel(menu.items, impl_->rendered); !done) return done;
  }
  // Stored only once the widgets have taken the labels; a failure above keeps the previous menu.
  impl_->menu = menu;
  return {};
}

Menu App::default_menu() const {
  // The qualifier is needed: inside the class the plain name finds this method, which takes no
  // argument.
  return shell::default_menu(impl_->settings.product_name);
}

}  // namespace shell
