#include "app/import_commands.h"

namespace app {

std::map<std::string, Body, std::less<>> import_bodies(
    [[maybe_unused]] asio::thread_pool& blocking) {
  return {};
}

}  // namespace app
