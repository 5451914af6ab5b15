// The import download command: fetch_import_document.
#pragma once

#include <asio/thread_pool.hpp>
#include <chrono>
#include <map>
#include <string>

#include "app/commands.h"
#include "importer/download_import.h"

namespace app {

// How long a call may take from the moment it begins, and the download client's own limits.
struct ImportTiming {
  std::chrono::milliseconds deadline{std::chrono::seconds(30)};
  importer::ClientSettings client;
};

// The download runs on `blocking`; the call is answered when it ends or at the deadline,
// whichever comes first.
std::map<std::string, Body, std::less<>> import_bodies(asio::thread_pool& blocking,
                                                       ImportTiming timing = {});

}  // namespace app
