/*
 * Builds menu trees by value: each factory fills only the fields its kind uses and leaves the
 * others at their defaults, and default_menu() nests the results into the top-level submenus.
 * Every item owns its children, so a finished menu can be copied or changed without touching
 * another.
 */
#include "shell/menu.h"

#include <utility>

namespace shell {

// The id is the caller's to choose; nothing here checks that it is unique or filled in.
MenuItem MenuItem::plain(std::string id, std::string label, std::string accelerator) {
  MenuItem item;
  item.kind = Kind::Plain;
  item.id = std::move(id);
  item.label = std::move(label);
  item.accelerator = std::move(accelerator);
  return item;
}

MenuItem MenuItem::submenu(std::string label, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = Kind::Submenu;
  item.label = std::move(label);
  item.items = std::move(items);
  return item;
}

// The id stays empty: a standard item is told apart by its action.
MenuItem MenuItem::standard(StandardAction action, std::string label, std::string accelerator) {
  MenuItem item;
  item.kind = Kind::Standard;
  item.action = action;
  item.label = std::move(label);
  item.accelerator = std::move(accelerator);
  return item;
}

// Label, id and accelerator stay empty, and the action keeps its default, so check the kind before
// reading the action.
MenuItem MenuItem::separator() {
  MenuItem item;
  item.kind = Kind::Separator;
  return item;
}

// The product name goes into the labels as given: "Notes" yields "About Notes", "Hide Notes" and
// "Quit Notes".
Menu default_menu(const std::string& product_name) {
  using A = StandardAction;
  Menu menu;
  menu.items.push_back(MenuItem::submenu(
      product_name, {
                        MenuItem::standard(A::About, "About " + product_name),
                        MenuItem::separator(),
                        MenuItem::standard(A::Hide, "Hide " + product_name, "CmdOrCtrl+H"),
                        MenuItem::separator(),
                        MenuItem::standard(A::Quit, "Quit " + product_name, "CmdOrCtrl+Q"),
                    }));
  // Ctrl+W belongs to the page, which closes its active tab with it, as tabbed programs on Linux
  // do; the window closes with Ctrl+Shift+W.
  menu.items.push_back(MenuItem::submenu(
      "File", {MenuItem::standard(A::CloseWindow, "Close Window", "CmdOrCtrl+Shift+W")}));
  menu.items.push_back(
      MenuItem::submenu("Edit", {
                                    MenuItem::standard(A::Undo, "Undo", "CmdOrCtrl+Z"),
                                    MenuItem::standard(A::Redo, "Redo", "CmdOrCtrl+Shift+Z"),
                                    MenuItem::separator(),
                                    MenuItem::standard(A::Cut, "Cut", "CmdOrCtrl+X"),
                                    MenuItem::standard(A::Copy, "Copy", "CmdOrCtrl+C"),
                                    MenuItem::standard(A::Paste, "Paste", "CmdOrCtrl+V"),
                                    MenuItem::standard(A::SelectAll, "Select All", "CmdOrCtrl+A"),
                                }));
  menu.items.push_back(MenuItem::submenu(
      "View", {MenuItem::standard(A::EnterFullScreen, "Enter Full Screen", "F11")}));
  // Close Window appears here a second time with the same action as in File, but without an
  // accelerator, so the shortcut is bound to one item only.
  menu.items.push_back(
      MenuItem::submenu("Window", {
                                      MenuItem::standard(A::Minimize, "Minimize"),
                                      MenuItem::standard(A::Zoom, "Zoom"),
                                      MenuItem::separator(),
                                      MenuItem::standard(A::CloseWindow, "Close Window"),
                                  }));
  // Stays a submenu even with no items, so code walking the menu must accept an empty list.
  menu.items.push_back(MenuItem::submenu("Help", {}));
  return menu;
}

}  // namespace shell
