// The application menu as plain data: the shell renders it as the window's menu bar and relabels
// the rendered items from it, so code that builds or translates menus never sees a toolkit type.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The standard commands the shell carries out itself.
enum class StandardAction {
  About,
  Hide,
  Quit,
  CloseWindow,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  EnterFullScreen,
  Minimize,
  Zoom,
};

struct MenuItem {
  enum class Kind { Plain, Submenu, Standard, Separator, Check, Icon };

  Kind kind = Kind::Plain;
  std::string id;           // reported to the menu-event handler when a plain item is chosen
  std::string label;        // a submenu's title
  std::string accelerator;  // "CmdOrCtrl+," style; empty for none
  StandardAction action = StandardAction::About;  // for Kind::Standard
  std::vector<MenuItem> items;                    // for Kind::Submenu

  static MenuItem plain(std::string id, std::string label, std::string accelerator = {});
  static MenuItem submenu(std::string label, std::vector<MenuItem> items);
  static MenuItem standard(StandardAction action, std::string label, std::string accelerator = {});
  static MenuItem separator();
};

struct Menu {
  std::vector<MenuItem> items;
};

// The platform's default application menu, every label in English: the application submenu
// named after the product, then File, Edit, View, Window and Help (which has no items here).
Menu default_menu(const std::string& product_name);

}  // namespace shell
