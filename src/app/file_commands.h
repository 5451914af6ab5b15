// The native file commands: pick_upload, save_text_file and save_binary_file.
#pragma once

#include <asio/thread_pool.hpp>
#include <map>
#include <string>

#include "app/commands.h"

namespace app {

std::map<std::string, Body, std::less<>> file_bodies(asio::thread_pool& blocking);

}  // namespace app
