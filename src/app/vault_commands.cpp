#include "app/vault_commands.h"

namespace app {

std::map<std::string, Body, std::less<>> vault_bodies([[maybe_unused]] asio::thread_pool& blocking,
                                                      [[maybe_unused]] std::string service) {
  return {};
}

}  // namespace app
