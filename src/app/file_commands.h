// The native file commands: pick_upload, save_text_file and save_binary_file.
#pragma once

#include <asio/thread_pool.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/commands.h"
#include "uploads/file_commands.h"

namespace app {

// The dialogs a call works with; none when the call has no application to show them.
using DialogSource = std::function<std::optional<uploads::Dialogs>(const Invocation&)>;

// The shell's own file dialogs.
DialogSource shell_dialogs();

// Each command runs on `blocking` from its dialog to the end of its file work.
std::map<std::string, Body, std::less<>> file_bodies(asio::thread_pool& blocking,
                                                     DialogSource dialogs = shell_dialogs());

}  // namespace app
