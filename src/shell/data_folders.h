// The application's own folders under the user's data and cache folders, each made owner-only.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace shell {

// The failure of owner_only_folder; it is followed by ": ", the folder and the system's reason
// (system_language.h).
inline constexpr std::string_view kDataFolderNotCreated = "Uygulama veri klasörü oluşturulamadı";

// $XDG_DATA_HOME/<identifier>: the application's data folder (not made by this call).
std::filesystem::path data_folder(std::string_view identifier);

// $XDG_CACHE_HOME/<identifier>: the application's cache folder (not made by this call).
std::filesystem::path cache_folder(std::string_view identifier);

// `dir`, made with its missing parents, and owner-only whoever made it first; kDataFolderNotCreated
// when that fails.
tolvane::Result<std::filesystem::path> owner_only_folder(const std::filesystem::path& dir);

}  // namespace shell
