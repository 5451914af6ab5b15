/*
 * Checks the translation of single menu labels, the insertion of the Settings item and the
 * relabelling of a whole menu. Most menu tests start from installed_menu and flatten the tree with
 * labels, so a menu can be compared as a list of strings. The table behind native_label is tested
 * by itself first, then against the labels the default menu really has, and last through
 * localize_items, which changes the items in place.
 */
#include "app/app_menu.h"

#include <gtest/gtest.h>

namespace {

using shell::MenuItem;

// Walks the tree depth first and puts the parent's label before each child's path: an Edit submenu
// holding Copy gives "Edit" and "Edit/Copy". An item with an empty label, such as a separator,
// still gives an entry, which ends in a slash.
std::vector<std::string> labels(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& item : items) {
    out.push_back(item.label);
    for (const std::string& child : labels(item.items)) out.push_back(item.label + "/" + child);
  }
  return out;
}

// Nothing is localized yet at this point: the default labels are English, while the Settings item
// is inserted with its Turkish label.
shell::Menu installed_menu() {
  shell::Menu menu = shell::default_menu("Tolvane");
  app_menu::add_settings_item(menu);
  return menu;
}

TEST(NativeLabel, EveryPairBothWays) {
  const std::pair<const char*, const char*> pairs[] = {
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
      {"Hide Tolvane", "Tolvane\u2019i Gizle"},
      {"Quit Tolvane", "Tolvane\u2019den Çık"},
  };
  // Each pair is asked in four ways. A label already in the wanted language must come back as it
  // is, since a menu may be localized again without a change of language.
  for (const auto& [english, turkish] : pairs) {
    EXPECT_EQ(app_menu::native_label(english, "tr"), turkish);
    EXPECT_EQ(app_menu::native_label(turkish, "tr"), turkish);
    EXPECT_EQ(app_menu::native_label(turkish, "en"), english);
    EXPECT_EQ(app_menu::native_label(english, "en"), english);
  }
}

// A label outside the table comes back unchanged. The language has just two outcomes, so "tr-TR"
// counts as English and turns "Dosya" into "File".
TEST(NativeLabel, OnlyExactMatchesAndOnlyExactTr) {
  struct Case {
    const char* label;
    const char* language;
    const char* shown;
  };
  const Case cases[] = {
      {"file", "tr", "file"},  // case differs
      {"FILE", "tr", "FILE"},
      {"File ", "tr", "File "},                // trailing blank
      {"Settings...", "tr", "Settings..."},    // three dots, not the ellipsis
      {"Hide Tolvane", "TR", "Hide Tolvane"},  // anything but "tr" means English
      {"Dosya", "tr-TR", "File"},
      {"Tolvane", "tr", "Tolvane"},  // the application submenu's title
      {"", "tr", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_menu::native_label(c.label, c.language), c.shown) << c.label;
  }
}

TEST(AppMenu, SettingsGoesAtTwoWithASeparatorAtThree) {
  const shell::Menu menu = installed_menu();
  const auto& first = menu.items.at(0);
  ASSERT_EQ(first.kind, MenuItem::Kind::Submenu);
  EXPECT_EQ(first.label, "Tolvane");
  // Stops the test here if the submenu is too short, because the lines below index positions 2 and
  // 3 without a bounds check.
  ASSERT_GE(first.items.size(), 4u);
  EXPECT_EQ(first.items[2].kind, MenuItem::Kind::Plain);
  EXPECT_EQ(first.items[2].id, "tolvane-settings");
  EXPECT_EQ(first.items[2].label, "Ayarlar…");
  EXPECT_EQ(first.items[2].accelerator, "CmdOrCtrl+,");
  EXPECT_EQ(first.items[3].kind, MenuItem::Kind::Separator);
  std::vector<std::string> tops;
  for (const auto& item : menu.items) tops.push_back(item.label);
  EXPECT_EQ(tops, (std::vector<std::string>{"Tolvane", "File", "Edit", "View", "Window", "Help"}));
}

// The item goes into the first submenu, so a menu without items and one that starts with a plain
// item must both stay as they were.
TEST(AppMenu, NoSettingsWhenTheFirstItemIsNoSubmenu) {
  shell::Menu empty;
  app_menu::add_settings_item(empty);
  EXPECT_TRUE(empty.items.empty());
  shell::Menu flat;
  flat.items.push_back(MenuItem::plain("x", "X"));
  app_menu::add_settings_item(flat);
  ASSERT_EQ(flat.items.size(), 1u);
  EXPECT_TRUE(flat.items[0].items.empty());
}

TEST(AppMenu, EveryDefaultLabelIsInTheTable) {
  for (const std::string& path : labels(installed_menu().items)) {
    // For a top-level label rfind finds no slash and returns npos; adding 1 wraps to 0, so the
    // whole path is taken. "Edit/Copy" gives "Copy".
    const std::string label = path.substr(path.rfind('/') + 1);
    if (label.empty() || label == "Tolvane") continue;  // separators, the product's name
    // A label in the table changes in at least one of the two languages: "File" changes for "tr",
    // "Ayarlar…" for "en". One that changes in neither is missing from the table.
    const bool known = app_menu::native_label(label, "tr") != label ||
                       app_menu::native_label(label, "en") != label;
    EXPECT_TRUE(known) << path;
  }
}

TEST(LocalizeItems, EnglishThenTurkishThenBack) {
  shell::Menu menu = installed_menu();
  const auto fresh = labels(menu.items);

  ASSERT_TRUE(app_menu::localize_items(menu.items, "en").ok());
  auto english = labels(menu.items);
  // Only the Settings item changes on the fresh menu.
  ASSERT_EQ(english.size(), fresh.size());
  // Comparing by position works because localizing changes labels but neither adds, removes nor
  // moves items.
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    if (fresh[i] == "Tolvane/Ayarlar…") {
      EXPECT_EQ(english[i], "Tolvane/Settings…");
    } else {
      EXPECT_EQ(english[i], fresh[i]);
    }
  }

  ASSERT_TRUE(app_menu::localize_items(menu.items, "tr").ok());
  const auto turkish = labels(menu.items);
  for (const char* expected : {"Tolvane/Tolvane’den Çık", "Düzenle", "Tolvane/Ayarlar…",
                               "Düzenle/Tümünü Seç", "Pencere/Pencereyi Kapat"}) {
    EXPECT_NE(std::find(turkish.begin(), turkish.end(), expected), turkish.end()) << expected;
  }

  // The same language again changes nothing; back to English restores every label.
  ASSERT_TRUE(app_menu::localize_items(menu.items, "tr").ok());
  EXPECT_EQ(labels(menu.items), turkish);
  ASSERT_TRUE(app_menu::localize_items(menu.items, "en").ok());
  EXPECT_EQ(labels(menu.items), english);
}

// "Copy" and "Paste" are both in the table, so they stay English here because of their kind alone.
// The plain "Cut" beside them and the submenu around them are translated, which shows that the
// walk did reach this level.
TEST(LocalizeItems, CheckAndIconItemsStay) {
  std::vector<MenuItem> items;
  MenuItem check = MenuItem::plain("c", "Copy");
  check.kind = MenuItem::Kind::Check;
  MenuItem icon = MenuItem::plain("i", "Paste");
  icon.kind = MenuItem::Kind::Icon;
  items.push_back(MenuItem::submenu("Edit", {check, icon, MenuItem::plain("p", "Cut")}));
  ASSERT_TRUE(app_menu::localize_items(items, "tr").ok());
  EXPECT_EQ(items[0].label, "Düzenle");
  EXPECT_EQ(items[0].items[0].label, "Copy");
  EXPECT_EQ(items[0].items[1].label, "Paste");
  EXPECT_EQ(items[0].items[2].label, "Kes");
}

}  // namespace
