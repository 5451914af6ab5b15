/*
 * Binds the workspace commands to the storage functions. Loading, saving and recovering go through
 * with_data_directory, which supplies the folder; validation needs no folder and answers directly.
 */
#include "app/workspace_commands.h"

#include "app/body_helpers.h"
#include "storage/commands.h"

namespace app {
std::map<std::string, Body, std::less<>> workspace_bodies() {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["load_workspace"] = [](Invocation& call) {
    with_data_directory(call,
                        [](const auto& directory) { return storage::load_workspace(directory); });
  };
  bodies["save_workspace"] = [](Invocation& call) {
    // Refers to the call's own argument instead of copying the workspace, so the lambda below must
    // not be used after those arguments are gone.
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
