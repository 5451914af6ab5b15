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

// The workspace file a target is for, which its refusals name.
enum class TargetRole { main, backup };

// For `path` that is no symbolic link (or does not exist): `path` with `temp`. For a link: the
// file at the end of its chain of links, each relative target read from the folder of the link
// that holds it, with the temporary file beside it named after it (".<name>.tolvane.tmp"); the end
// may not exist yet (the write creates it), but its folder must. The temporary file itself is
// never followed (see write_synced). Fails before anything is written. Where no file can be
// written at all (`path` is a folder or links to one, its links loop or run too long, or they
// lead into a folder that does not exist), the message names `path` as the file of `role`, says
// what is wrong in the user's words and that the project file stays as it was. A FIFO, a device or
// a socket there is refused as regular_or_missing (file_access.h) refuses it, since the rename
// would replace it rather than write to it; any other failure is the system's text.
tolvane::Result<WriteTarget> write_target(const std::filesystem::path& path,
                                          const std::filesystem::path& temp, TargetRole role);

}  // namespace storage
