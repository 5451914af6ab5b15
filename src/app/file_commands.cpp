#include "app/file_commands.h"

namespace app {

std::map<std::string, Body, std::less<>> file_bodies([[maybe_unused]] asio::thread_pool& blocking) {
  return {};
}

}  // namespace app
