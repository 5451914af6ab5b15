// The four workspace commands. Each takes the application data directory (where the command
// needs it) and the command's arguments, and gives the reply: the document, or null. A failure
// is the message the interface shows. No command keeps state between calls; the directory's
// files are the only state, every one of them owner-only (0600):
//
//   workspace.json          the current document
//   workspace.backup.json   the document before the last successful save, from a valid main
//                           file only, keychain-held values scrubbed
//   workspace.damaged.json  the main file as it was before the last recovery
//
// A main file or backup that is a symbolic link is written through it: the linked file is
// replaced and the link stays.
//
// Only regular files are read or replaced. A FIFO, a device or a socket at a workspace file's
// place (or at the end of its link) is refused before anything is opened or written: it never
// blocks a command and is never replaced. So are a main file and backup that lead to one file,
// where the backup would be no copy at all, and a main file or backup where no file can be
// written (a folder, a link loop, a link into a missing folder): the message names the file.
//
// A save never leaves a half-written main file or backup behind, whenever the process stops. A
// file is damaged when it is not one JSON document or names a member twice in one object: it is
// never loaded, recovered or made the backup.
#pragma once

#include <filesystem>

#include "json/value.h"
#include "support/result.h"

namespace storage {

// The stored workspace, or null on first start (neither the main file nor a backup exists).
// Writes nothing; a damaged main file is refused, left as it is.
tolvane::Result<json::Value> load_workspace(const std::filesystem::path& data_directory);

// Validates `workspace`, creates the directory when missing (mode 0700 on every save), refreshes
// the backup from the previous main file when that file is valid, and replaces the main file
// atomically. Replies null. An invalid document touches nothing.
tolvane::Result<json::Value> save_workspace(const std::filesystem::path& data_directory,
                                            const json::Value& workspace);

// Runs the workspace check on `workspace` alone; reads and writes no file. Replies null.
tolvane::Result<json::Value> validate_workspace(const json::Value& workspace);

// Puts the backup back in place of the main file, keeping a copy of the main file as
// workspace.damaged.json, and replies the recovered document. The backup stays as it is.
tolvane::Result<json::Value> recover_workspace(const std::filesystem::path& data_directory);

}  // namespace storage
