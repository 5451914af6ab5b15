// The native application menu: the shell's default menu with a Settings item, labelled in
// Turkish or English through a fixed table of label pairs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/menu.h"
#include "shell/shell.h"
#include "support/result.h"

namespace app_menu {

inline constexpr std::string_view kSettingsId = "tolvane-settings";
inline constexpr std::string_view kSettingsLabel = "Ayarlar…";
inline constexpr std::string_view kSettingsAccelerator = "CmdOrCtrl+,";
inline constexpr std::string_view kOpenSettingsEvent = "tolvane-open-settings";

// The Settings item at index 2 of the first submenu with a separator at 3, when the first
// top-level item is a submenu; otherwise the menu stays as it is.
void add_settings_item(shell::Menu& menu);

// Builds the default menu with the Settings item and sets it as the application menu.
tolvane::Result<void> install(shell::App& app);

// The menu-event handler: Settings brings the window "main" forward and sends
// "tolvane-open-settings"; every other id is ignored.
void handle_event(shell::App& app, std::string_view item_id);

// Relabels the application menu for "tr" or "en".
tolvane::Result<void> set_language(shell::App& app, std::string_view language);

// Relabels items and, after its title, each submenu's items; check and icon items stay.
tolvane::Result<void> localize_items(std::vector<shell::MenuItem>& items,
                                     std::string_view language);

// The label to show for `label` in `language`: the Turkish text of its pair for "tr", else the
// English text; a label no pair knows comes back unchanged.
std::string native_label(std::string_view label, std::string_view language);

}  // namespace app_menu
