// The import download command: fetch_import_document.
#pragma once

#include <asio/thread_pool.hpp>
#include <map>
#include <string>

#include "app/commands.h"

namespace app {

std::map<std::string, Body, std::less<>> import_bodies(asio::thread_pool& blocking);

}  // namespace app
