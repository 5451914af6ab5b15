/*
 * Serves the secret commands by handing each vault call to on_blocking_pool with the call to
 * answer. A vault error becomes the command's error; success gives the text for get_secret and
 * null for set_secret.
 */
#include "app/vault_commands.h"

#include "app/body_helpers.h"
#include "vault/vault.h"

namespace app {

using Outcome = tolvane::Result<json::Value>;

// `blocking` is captured by reference and must outlive the bodies; `service` is copied into each.
std::map<std::string, Body, std::less<>> vault_bodies(asio::thread_pool& blocking,
                                                      std::string service) {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["get_secret"] = [&blocking, service](Invocation& call) {
    // Owns copies of its strings, so it does not depend on the call's arguments when it runs on
    // the pool.
    auto work = [service, reference = call.args.text("reference")]() -> Outcome {
      auto text = vault::get_secret(service, reference);
      if (!text) return tolvane::fail(text.error());
      return json::Value(std::move(*text));
    };
    on_blocking_pool(call, blocking, vault::kNotCompleted, std::move(work));
  };
  bodies["set_secret"] = [&blocking, service](Invocation& call) {
    auto work = [service, reference = call.args.text("reference"),
                 value = call.args.text("value")]() -> Outcome {
      auto written = vault::set_secret(service, reference, value);
      if (!written) return tolvane::fail(written.error());
      return json::Value(nullptr);
    };
    on_blocking_pool(call, blocking, vault::kNotCompleted, std::move(work));
  };
  return bodies;
}

}  // namespace app
