// The upload checks of a send: validate runs before anything else, and the engine asks
// opened_file_check about each file it opens. Each file the request reads must be one the user
// chose in this run.
#pragma once

#include "engine/records.h"
#include "engine/upload_body.h"
#include "support/result.h"
#include "uploads/allowed_files.h"

namespace uploads {

// Checks, in this order, the request's `filePath` when present (whatever body the request has),
// then the `path` of every enabled part whose type is exactly "file" and which has one. Text
// parts, disabled parts and file parts without a path are not looked at. Fails with the
// registry's message for the first path that does not pass (see AllowedFiles::admit); changes
// neither the request nor the registry. Whether a file is regular and readable is left to the
// engine, which opens it afresh and asks opened_file_check about what it opened.
tolvane::Result<void> validate(const engine::RequestInput& input, const AllowedFiles& allowed);

// The check the engine runs on each upload file it opens (see AllowedFiles::admit_open), so the
// file it reads is the one that passed: a path changed after validate cannot slip another file
// in. `allowed` must outlive every exchange that uses the check.
engine::UploadCheck opened_file_check(const AllowedFiles& allowed);

}  // namespace uploads
