#include "app/workspace_commands.h"

#include <filesystem>
#include <functional>

#include "storage/commands.h"

namespace app {
namespace {

// Answers the call with what `work` gives for the application data directory.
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

}  // namespace

void answer(Invocation& call, const tolvane::Result<json::Value>& outcome) {
  if (outcome) {
    call.reply.resolve(*outcome);
  } else {
    call.reply.reject(outcome.error());
  }
}

std::map<std::string, Body, std::less<>> workspace_bodies() {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["load_workspace"] = [](Invocation& call) {
    with_data_directory(call,
                        [](const auto& directory) { return storage::load_workspace(directory); });
  };
  bodies["save_workspace"] = [](Invocation& call) {
    const json::Value& workspace = *call.args.find("workspace");
    with_data_directory(call, [&workspace](const auto& directory) {
      return storage::save_workspace(directory, workspace);
    });
  };
  bodies["validate_workspace"] = [](Invocation& call) {
    answer(call, storage::validate_workspace(*call.args.find("workspace")));
  };
  bodies["recover_workspace"] = [](Invocation& call) {
    with_data_directory(
        call, [](const auto& directory) { return storage::recover_workspace(directory); });
  };
  return bodies;
}

}  // namespace app
