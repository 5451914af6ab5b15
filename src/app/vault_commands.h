// The credential-store commands: get_secret and set_secret.
#pragma once

#include <asio/thread_pool.hpp>
#include <map>
#include <string>

#include "app/commands.h"

namespace app {

// The store's calls run on `blocking`.
std::map<std::string, Body, std::less<>> vault_bodies(asio::thread_pool& blocking,
                                                      std::string service);

}  // namespace app
