// The whole native start-up of tolvane-api: registers callbacks, state and commands with the
// shell, builds the application from the built-in configuration and runs its event loop.
#pragma once

namespace app {

// Returns the exit status once the event loop has ended; a restart replaces the process.
int run();

}  // namespace app
