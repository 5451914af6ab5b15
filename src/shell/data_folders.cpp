/*
 * Builds per-application paths from GLib's user folders without touching the disk, and separately
 * creates a folder with owner-only access.
 */
#include "shell/data_folders.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <string>

#include "shell/system_language.h"

namespace shell {

std::filesystem::path data_folder(std::string_view identifier) {
  return std::filesystem::path(g_get_user_data_dir()) / identifier;
}

std::filesystem::path cache_folder(std::string_view identifier) {
  return std::filesystem::path(g_get_user_cache_dir()) / identifier;
}

tolvane::Result<std::filesystem::path> owner_only_folder(const std::filesystem::path& dir) {
  // An existing folder keeps its mode through the first call, so chmod must follow.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0 || g_chmod(dir.c_str(), 0700) != 0) {
    // Saved first, because building the message could overwrite errno.
    const int error = errno;
    return tolvane::fail(
        with_system_reason(std::string(kDataFolderNotCreated) + ": " + dir.string(), error));
  }
  return dir;
}

}  // namespace shell
