/*
 * Builds the application menu, reacts to its Settings item and switches its labels between Turkish
 * and English. At startup the default menu gets the Settings item and is handed to the shell; a
 * later language change reads the current menu back, rewrites its labels through a fixed table and
 * returns it to the shell. Item ids stay untouched by relabelling, so event handling does not
 * depend on the language.
 */
#include "app/app_menu.h"

#include <array>
#include <utility>

namespace app_menu {
namespace {

struct LabelPair {
  std::string_view english;
  std::string_view turkish;
};

// Labels match as a whole, so "Settings…" and "Settings" need a pair each. A new pair also needs a
// larger array size.
constexpr std::array<LabelPair, 23> kLabels{{
    {"File", "Dosya"},
    {"Edit", "Düzenle"},
    {"View", "Görünüm"},
    {"Window", "Pencere"},
    {"Help", "Yardım"},
    {"Settings…", "Ayarlar…"},
    {"Settings", "Ayarlar"},
    {"Undo", "Geri Al"},
    {"Redo", "Yinele"},
    {"Cut", "Kes"},
    {"Copy", "Kopyala"},
    {"Paste", "Yapıştır"},
    {"Select All", "Tümünü Seç"},
    {"Minimize", "Simge Durumuna Küçült"},
    {"Zoom", "Büyüt"},
    {"Close Window", "Pencereyi Kapat"},
    {"Enter Full Screen", "Tam Ekran"},
    {"Services", "Servisler"},
    {"Hide Others", "Diğerlerini Gizle"},
    {"Show All", "Tümünü Göster"},
    {"About Tolvane", "Tolvane Hakkında"},
    {"Hide Tolvane", "Tolvane’i Gizle"},
    {"Quit Tolvane", "Tolvane’den Çık"},
}};

}  // namespace

// Both columns are searched, so a label can be switched from either language: "Kes" gives "Cut"
// for "en" and stays "Kes" for "tr".
std::string native_label(std::string_view label, std::string_view language) {
  for (const LabelPair& pair : kLabels) {
    if (label == pair.english || label == pair.turkish) {
      return std::string(language == "tr" ? pair.turkish : pair.english);
    }
  }
  return std::string(label);
}

tolvane::Result<void> localize_items(std::vector<shell::MenuItem>& items,
                                     std::string_view language) {
  using Kind = shell::MenuItem::Kind;
  for (shell::MenuItem& item : items) {
    if (item.kind != Kind::Plain && item.kind != Kind::Submenu && item.kind != Kind::Standard) {
      continue;
    }
    std::string label = native_label(item.label, language);
    if (label != item.label) item.label = std::move(label);
    if (item.kind == Kind::Submenu) {
      if (auto done = localize_items(item.items, language); !done) return done;
    }
  }
  return {};
}

void add_settings_item(shell::Menu& menu) {
  // The emptiness test must come first, as front() on an empty vector is undefined.
  if (menu.items.empty() || menu.items.front().kind != shell::MenuItem::Kind::Submenu) return;
  auto& first = menu.items.front().items;
  auto settings = shell::MenuItem::plain(std::string(kSettingsId), std::string(kSettingsLabel),
                                         std::string(kSettingsAccelerator));
  // A shorter submenu takes the item at its end: with one entry, Settings lands at 1 and the
  // separator at 2.
  const std::size_t at = std::min<std::size_t>(2, first.size());
  first.insert(first.begin() + static_cast<std::ptrdiff_t>(at), std::move(settings));
  first.insert(first.begin() + static_cast<std::ptrdiff_t>(at + 1), shell::MenuItem::separator());
}

tolvane::Result<void> install(shell::App& app) {
  shell::Menu menu = app.default_menu();
  add_settings_item(menu);
  return app.set_menu(std::move(menu));
}

void handle_event(shell::App& app, std::string_view item_id) {
  if (item_id != kSettingsId) return;
  // Without a main window the event is still sent.
  if (app.has_window("main")) {
    (void)app.unminimize("main");
    (void)app.show("main");
    (void)app.set_focus("main");
  }
  (void)app.emit(kOpenSettingsEvent);
}

tolvane::Result<void> set_language(shell::App& app, std::string_view language) {
  // Having no menu counts as success. The labels are changed in this local value, so the shell
  // shows them only after relabel_menu.
  std::optional<shell::Menu> menu = app.menu();
  if (!menu) return {};
  if (auto done = localize_items(menu->items, language); !done) return done;
  return app.relabel_menu(*menu);
}

}  // namespace app_menu
