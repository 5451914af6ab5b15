// The upload check every send runs before anything else: each file the request would read must
// be one the user chose in this run.
#pragma once

#include "engine/records.h"
#include "support/result.h"
#include "uploads/allowed_files.h"

namespace uploads {

// Checks, in this order, the request's `filePath` when present (whatever body the request has),
// then the `path` of every enabled part whose type is exactly "file" and which has one. Text
// parts, disabled parts and file parts without a path are not looked at. Fails with the
// registry's message for the first path that does not pass (see AllowedFiles::admit); changes
// neither the request nor the registry. Whether a file is regular and readable is left to the
// engine, which reads it afresh.
tolvane::Result<void> validate(const engine::RequestInput& input, const AllowedFiles& allowed);

}  // namespace uploads
