// Building the application: the toolkit started, the one-instance claim, the update service, the
// web context and the command channel made ready for the window; and App's own lifetime.
#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "shell/data_folders.h"
#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"
#include "shell/gtk_probe_hooks.h"
#include "shell/gtk_session_bus.h"
#include "shell/gtk_web_context.h"

namespace shell {
namespace {

// The window draws without the GPU (see create_window), yet at start-up GDK would still probe GLX
// when it opens the display, and WebKit would set up EGL and GLES in this process to choose a
// DMA-BUF renderer. With Mesa's software driver the GLX probe alone starts eight rasteriser
// threads. The web process opens GDK too and inherits the first switch. A value the user set is
// kept. (WebKit still opens an EGL display here to find a render node. Naming one in
// WEBKIT_WEB_RENDER_DEVICE_FILE would spare it, but WebKit starts passing the desktop's settings
// to the page (its font, dark style, font rendering) along with that display: without it, form
// controls take the engine's default font.)
// g_setenv must not race other threads reading the environment: this runs before GTK and WebKit
// start theirs, while the program's worker pools have nothing to do yet.
void skip_unused_gl_setup() {
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

// The program's file as it is now, which a restart runs again.
std::filesystem::path own_executable() {
  std::error_code no_link;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", no_link);
  if (no_link) return "/proc/self/exe";
  return executable;
}

// The update service with the application's settings. Its progress events are sent from the
// service's thread; the page is reached on the main one.
std::unique_ptr<updater::Service> update_service(App::Impl& impl) {
  updater::Settings service;
  service.endpoint = impl.settings.updater.endpoint;
  service.pubkey = impl.settings.updater.pubkey;
  service.allow_downgrades = impl.settings.updater.allow_downgrades;
  service.require_signed_version = impl.settings.updater.require_signed_version;
  service.current_version = impl.settings.version;
  service.executable = impl.executable;
  App::Impl* owner = &impl;
  return std::make_unique<updater::Service>(
      std::move(service), [owner](std::string_view event, const json::Value& payload) {
        on_main_thread([owner, event = std::string(event), payload] {
          (void)owner->app->emit(event, payload);
        });
      });
}

}  // namespace

// --- App -----------------------------------------------------------------------------------

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->app = this;
}

App::~App() {
  // The update service's thread may still be answering a call; it ends before the window goes.
  impl_->update_service.reset();
  g_cancellable_cancel(impl_->cancellable);
  impl_->destroy_window();
  if (impl_->message_signal != 0) {
    g_signal_handler_disconnect(impl_->content, impl_->message_signal);
  }
  if (impl_->input_signal != 0) g_signal_handler_disconnect(impl_->content, impl_->input_signal);
  if (impl_->paste_timer != 0) g_source_remove(impl_->paste_timer);
  if (impl_->accelerators != nullptr) g_object_unref(impl_->accelerators);
  if (impl_->instance != nullptr) g_object_unref(impl_->instance);
  g_object_unref(impl_->content);
  g_object_unref(impl_->cancellable);
  if (impl_->loop != nullptr) g_main_loop_unref(impl_->loop);
  // The web context stays: the scheme handler it holds refers to the settings until exit.
}

tolvane::Result<std::filesystem::path> App::data_dir() const {
  return owner_only_folder(data_folder(impl_->settings.identifier));
}

// --- Builder -------------------------------------------------------------------------------

Builder::Builder() = default;
Builder::~Builder() = default;

Builder& Builder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::on_menu_event(MenuEventHandler handler) {
  menu_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::updater() {
  updater_ = true;
  return *this;
}

Builder& Builder::file_dialogs() {
  file_dialogs_ = true;
  return *this;
}

Builder& Builder::commands(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

tolvane::Result<Built> Builder::build(Settings settings) {
  skip_unused_gl_setup();
  if (const auto address = named_session_bus()) {
    use_session_bus(*address);
  } else {
    disable_session_bus();
  }
  // Held until the instance is claimed on it, so that the claim does not connect again.
  const SessionBus bus = connect_session_bus();
  if (!gtk_init_check(nullptr, nullptr)) return tolvane::fail(std::string(kNoDisplay));
  guard_file_chooser_keys();
  g_set_prgname(settings.identifier.c_str());
  g_set_application_name(settings.product_name.c_str());

  auto impl = std::make_unique<App::Impl>();
  impl->settings = std::move(settings);
#ifdef TOLVANE_SHELL_PROBE
  probe_update_settings(impl->settings);
#endif
  // Before anything is written into the data folder, the web engine's files included.
  const std::filesystem::path data = data_folder(impl->settings.identifier);
  auto running = impl->claim_instance(data, bus != nullptr);
  if (!running) return tolvane::Error{running.error()};
  if (*running) return Built{nullptr, **running, data};
  impl->setup = std::move(setup_);
  impl->menu_handler = std::move(menu_handler_);
  impl->command_handler = std::move(command_handler_);
  impl->executable = own_executable();
  if (updater_) impl->update_service = update_service(*impl);
  if (file_dialogs_) {
    App::Impl* owner = impl.get();
    impl->dialogs.enable(std::this_thread::get_id(), [owner] {
      return owner->window != nullptr ? GTK_WINDOW(owner->window) : nullptr;
    });
  }
  impl->cancellable = g_cancellable_new();
  impl->menu = shell::default_menu(impl->settings.product_name);

  auto context = interface_web_context(impl->settings.identifier, impl->settings.csp);
  if (!context) return tolvane::Error{context.error()};
  impl->context = *context;
  if (auto channel = impl->open_channel(); !channel) return tolvane::Error{channel.error()};

  return Built{std::unique_ptr<App>(new App(std::move(impl))), AlreadyRunning::HandedOver, {}};
}

}  // namespace shell
