#include "app/run.h"

#include <pthread.h>

#include <asio/post.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "app/app_menu.h"
#include "app/commands.h"
#include "app/config.h"
#include "app/config_values.h"
#include "app/file_commands.h"
#include "app/history_commands.h"
#include "app/import_commands.h"
#include "app/runtime.h"
#include "app/start_failure.h"
#include "app/state.h"
#include "app/vault_commands.h"
#include "app/workspace_commands.h"
#include "shell/shell.h"

namespace app {
namespace {

constexpr std::size_t kConfigStack = 8 * 1024 * 1024;
constexpr std::string_view kSaveAndExitEvent = "tolvane-save-and-exit";
// How long the work still in flight when the event loop ends (report saves, history records,
// credential-store calls) gets to finish before the process ends without it.
constexpr std::chrono::seconds kWorkGrace{5};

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

// A start that found the application running: the running one presents its window, or, with no
// session bus to ask it by, this start says so and leaves.
int leave_for_running_instance(const shell::Built& built) {
  if (built.running == shell::AlreadyRunning::HandedOver) return 0;
  const StartFailure message = already_running(built.data_folder);
  shell::report_start_failure(message.turkish, message.english);
  return 1;
}

// The end after the event loop: the work still in flight is stopped and joined before the shell
// goes, so none of it ever reaches the shell's objects after they are gone. Work that does not
// end in time is left running: the process then ends (or is replaced) without unwinding anything
// it may still use.
int finish(std::unique_ptr<shell::App> app, int status, std::unique_ptr<Runtime> runtime,
           std::unique_ptr<Dispatcher> dispatcher, std::unique_ptr<State> state) {
  const bool stopped = stop(*runtime, *state, std::chrono::steady_clock::now() + kWorkGrace);
  if (app->restart_requested()) {
    auto failed = app->replace_process();
    std::fprintf(stderr, "tolvane-api: restart: %s\n", failed.error().c_str());
    status = 1;
  }
  if (!stopped) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  dispatcher.reset();
  runtime.reset();
  state.reset();
  app.reset();
  return status;
}

}  // namespace

int run() {
  shell::Builder builder;
  builder.setup([](shell::App& app) { return app_menu::install(app); });
  builder.on_menu_event(&app_menu::handle_event);
  builder.file_dialogs();
  builder.updater();

  // Shared state and the task runtime live until the work on them has stopped.
  auto state = std::make_unique<State>();
  auto runtime = std::make_unique<Runtime>();
  auto bodies = builtin_bodies();
  bodies.merge(workspace_bodies());
  bodies.merge(history_bodies(runtime->sends.blocking));
  bodies.merge(send_bodies(runtime->sends));
  bodies.merge(vault_bodies(runtime->blocking.credentials, std::string(generated::kIdentifier)));
  bodies.merge(file_bodies(runtime->blocking.dialogs));
  bodies.merge(import_bodies(runtime->blocking.imports));
  auto dispatcher = std::make_unique<Dispatcher>(
      *state, std::move(bodies), [tasks = &runtime->tasks](std::function<void()> task) {
        asio::post(*tasks, std::move(task));
      });
  builder.commands([commands = dispatcher.get()](shell::App& app, shell::Call& call) {
    return commands->handle(&app, call);
  });

  Configuration config = construct_configuration();

  auto built = builder.build(config.shell);
  if (!built) {
    const StartFailure failure = start_failure(built.error());
    shell::report_start_failure(failure.turkish, failure.english);
    return 1;
  }
  if (!built->app) return leave_for_running_instance(*built);

  std::unique_ptr<shell::App> app = std::move(built->app);
  const int status =
      app->run([shutdown = &state->shutdown](shell::App& shell_app, shell::RunEvent& event) {
        if (event.kind != shell::RunEvent::Kind::ExitRequested) return;
        if (shutdown->load()) return;
        event.prevent_exit();
        (void)shell_app.emit(kSaveAndExitEvent);
      });
  return finish(std::move(app), status, std::move(runtime), std::move(dispatcher),
                std::move(state));
}

}  // namespace app
