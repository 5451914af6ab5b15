// Where a replacement of a workspace file lands. Users keep such a file as a symbolic link into
// a synced or versioned folder; a save then writes through the link, so the linked file keeps
// receiving the saves and the link stays as it is.
#pragma once

#include <filesystem>

#include "support/result.h"

namespace storage {

struct WriteTarget {
  std::filesystem::path file;  // the file that the new content replaces
  std::filesystem::path temp;  // the temporary file beside it, renamed over it
};

// For `path` that is no symbolic link (or does not exist): `path` with `temp`. For a link: the
// file at the end of its chain of links, each relative target read from the folder of the link
// that holds it, with the temporary file beside it named after it (".<name>.tolvane.tmp"); the end
// may not exist yet (the write creates it). The temporary file itself is never followed (see
// write_synced). Fails before anything is written: with the system's text when the chain is too
// long or a loop (ELOOP) or a link cannot be read, and as regular_or_missing (file_access.h) when
// the file there is no regular file (a directory, a FIFO, a device), which the rename would
// replace rather than write to.
tolvane::Result<WriteTarget> write_target(const std::filesystem::path& path,
                                          const std::filesystem::path& temp);

}  // namespace storage
