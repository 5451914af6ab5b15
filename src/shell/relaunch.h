// Replacing the running program with a fresh start of its own file, as a restart does. The new
// program must start clean: the processes the old one started are ended and reaped first (after
// the exec nothing would reap them), and no descriptor beyond the standard three reaches it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/result.h"

namespace shell {

// The processes this process started that have not been reaped yet, running or ended.
std::vector<pid_t> child_processes();

// Waits up to `grace` for every child to end and be reaped by whoever watches it, calling `pump`
// between looks; then kills the ones left and reaps them.
void end_child_processes(std::chrono::milliseconds grace, const std::function<void()>& pump);

// Runs `executable` in place of this program, with the arguments this program was started with
// and every descriptor from 3 up closed. Returns only when that failed.
tolvane::Result<void> exec_again(const std::filesystem::path& executable);

}  // namespace shell
