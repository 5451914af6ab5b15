#include "app/body_helpers.h"

namespace app {

void answer(Invocation& call, const tolvane::Result<json::Value>& outcome) {
  if (outcome) {
    call.reply.resolve(*outcome);
  } else {
    call.reply.reject(outcome.error());
  }
}

void with_data_directory(
    Invocation& call,
    const std::function<tolvane::Result<json::Value>(const std::filesystem::path&)>& work) {
  if (call.app == nullptr) {
    call.reply.reject(unavailable_message(call.command.name));
    return;
  }
  auto directory = call.app->data_dir();
  if (!directory) {
    call.reply.reject(directory.error());
    return;
  }
  answer(call, work(*directory));
}

}  // namespace app
