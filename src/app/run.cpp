#include "app/run.h"

#include <pthread.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "app/app_menu.h"
#include "app/blocking_pools.h"
#include "app/commands.h"
#include "app/config.h"
#include "app/config_values.h"
#include "app/file_commands.h"
#include "app/history_commands.h"
#include "app/import_commands.h"
#include "app/send_commands.h"
#include "app/state.h"
#include "app/vault_commands.h"
#include "app/workspace_commands.h"
#include "shell/shell.h"

namespace app {
namespace {

constexpr std::size_t kConfigStack = 8 * 1024 * 1024;
constexpr std::string_view kSaveAndExitEvent = "tolvane-save-and-exit";

struct ConfigJob {
  std::optional<Configuration> config;
  bool failed = false;
};

// Constructs the configuration on a thread of its own with an 8 MiB stack and waits for it.
Configuration construct_configuration() {
  ConfigJob job;
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0 &&
                 pthread_attr_setstacksize(&attributes, kConfigStack) == 0;
  if (started) {
    started = pthread_create(
                  &thread, &attributes,
                  [](void* data) -> void* {
                    auto* work = static_cast<ConfigJob*>(data);
                    try {
                      work->config = built_in_configuration();
                    } catch (...) {
                      work->failed = true;
                    }
                    return nullptr;
                  },
                  &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) {
    std::fputs("tolvane-api: the configuration thread could not be started\n", stderr);
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (job.failed || !job.config) {
    std::fputs("tolvane-api: the built-in configuration could not be constructed\n", stderr);
    std::exit(101);
  }
  return std::move(*job.config);
}

}  // namespace

int run() {
  shell::Builder builder;
  builder.setup([](shell::App& app) { return app_menu::install(app); });
  builder.on_menu_event(&app_menu::handle_event);
  builder.file_dialogs();
  builder.updater();

  // Shared state and the task runtime live until the process ends.
  auto* state = new State();
  auto* tasks = new asio::thread_pool(4);
  auto* blocking = new BlockingPools();
  auto bodies = builtin_bodies();
  bodies.merge(workspace_bodies());
  auto* sends = new SendRuntime();  // lives until the process ends, like the shared state
  bodies.merge(history_bodies(sends->blocking));
  bodies.merge(send_bodies(*sends));
  bodies.merge(vault_bodies(blocking->credentials, std::string(generated::kIdentifier)));
  bodies.merge(file_bodies(blocking->dialogs));
  bodies.merge(import_bodies(blocking->imports));
  auto* dispatcher = new Dispatcher(*state, std::move(bodies), [tasks](std::function<void()> task) {
    asio::post(*tasks, std::move(task));
  });
  builder.commands(
      [dispatcher](shell::App& app, shell::Call& call) { return dispatcher->handle(&app, call); });

  Configuration config = construct_configuration();

  auto app = builder.build(config.shell);
  if (!app) {
    std::fprintf(stderr, "Uygulama başlatılamadı: %s\n", app.error().c_str());
    return 1;
  }

  const int status = (*app)->run([state](shell::App& shell_app, shell::RunEvent& event) {
    if (event.kind != shell::RunEvent::Kind::ExitRequested) return;
    if (state->shutdown.load()) return;
    event.prevent_exit();
    (void)shell_app.emit(kSaveAndExitEvent);
  });
  tasks->stop();
  return status;
}

}  // namespace app
