#include "vault/service_thread.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vault/call.h"
#include "vault/item_steps.h"

namespace vault::detail {
namespace {

// The vault thread's own state; touched on that thread only.
struct Held {
  SecretService* service = nullptr;
  gulong owner_watch = 0;
  GCancellable* opening = nullptr;  // the open under way, if any
  std::vector<CallRef> waiting;     // calls waiting for that open
};

// Never destroyed: the vault thread may still run while the process exits.
Held& held() {
  static Held* const state = new Held;
  return *state;
}

GMainContext* vault_context() {
  static GMainContext* const context = [] {
    GMainContext* made = g_main_context_new();
    std::thread([made] {
      // The service and every call on it finish on this context.
      g_main_context_push_thread_default(made);
      g_main_loop_run(g_main_loop_new(made, FALSE));
    }).detach();
    return made;
  }();
  return context;
}

using Step = void (*)(const CallRef&);

void on_vault_thread(CallRef call, Step step) {
  struct Job {
    CallRef call;
    Step step;
  };
  GSource* idle = g_idle_source_new();
  g_source_set_callback(
      idle,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        job->step(job->call);
        return G_SOURCE_REMOVE;
      },
      new Job{std::move(call), step}, [](gpointer data) { delete static_cast<Job*>(data); });
  g_source_attach(idle, vault_context());
  g_source_unref(idle);
}

void drop_service() {
  Held& state = held();
  if (state.service == nullptr) return;
  g_signal_handler_disconnect(state.service, state.owner_watch);
  g_clear_object(&state.service);
}

// The daemon that gave us our session left the bus or was replaced: the session went with it.
void owner_changed(GObject* proxy, GParamSpec*, gpointer) {
  if (proxy == G_OBJECT(held().service)) drop_service();
}

void hold(SecretService* service) {
  Held& state = held();
  state.service = service;
  state.owner_watch =
      g_signal_connect(service, "notify::g-name-owner", G_CALLBACK(owner_changed), nullptr);
}

// The D-Bus name of the error the other side answered with; empty for errors of our own.
std::string remote_error(const GError* error) {
  gchar* remote = g_dbus_error_get_remote_error(error);
  std::string name = remote != nullptr ? remote : "";
  g_free(remote);
  return name;
}

// Errors that say our connection or session with the store is gone rather than that one call
// failed.
bool shows_service_gone(const GError* error) {
  if (error == nullptr) return false;
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_DISCONNECTED:
        return true;
      default:
        return false;
    }
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED)) return true;
  return remote_error(error) == "org.freedesktop.Secret.Error.NoSession";
}

// Errors of an open that say there is no Secret Service to be had: the bus knows none by that
// name, or knows one it could not start.
bool shows_no_service(const GError* error) {
  if (error == nullptr) return false;
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)) return true;
  return remote_error(error).starts_with("org.freedesktop.DBus.Error.Spawn.");
}

// Starts the call on the held service.
void begin(const CallRef& call) {
  if (call->request.operation == Operation::open) return call->landing.land(std::string());
  start_item_steps(held().service, call);
}

void opened(GObject*, GAsyncResult* result, gpointer data) {
  Held& state = held();
  GCancellable* own = G_CANCELLABLE(data);
  const bool current = own == state.opening;
  g_object_unref(own);
  if (current) g_clear_object(&state.opening);
  GError* error = nullptr;
  SecretService* service = secret_service_open_finish(result, &error);
  const Failure failure = shows_no_service(error) ? Failure::no_keyring : Failure::failed;
  if (error != nullptr) g_error_free(error);
  if (service != nullptr && state.service == nullptr) {
    hold(service);
  } else if (service != nullptr) {
    g_object_unref(service);  // an open given up on that ended anyway; one service is enough
  }
  // A failed open given up on leaves the waiting calls to the open under way.
  if (!current && state.service == nullptr) return;
  if (state.opening != nullptr) {
    GCancellable* superseded = std::exchange(state.opening, nullptr);
    g_cancellable_cancel(superseded);
    g_object_unref(superseded);
  }
  for (const CallRef& call : std::exchange(state.waiting, {})) {
    if (state.service != nullptr) {
      begin(call);
    } else {
      call->landing.land(failure);
    }
  }
}

void start(const CallRef& call) {
  Held& state = held();
  if (state.service != nullptr) return begin(call);
  state.waiting.push_back(call);
  if (state.opening != nullptr) return;
  state.opening = g_cancellable_new();
  // A service object of our own rather than libsecret's process-wide one, so that it and its
  // signals belong to this thread's context.
  secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, state.opening,
                      &opened, g_object_ref(state.opening));
}

// The caller left at its deadline. A call already on the service ends through its cancelled
// cancellable; one still waiting for the open is let go here.
void give_up(const CallRef& call) {
  Held& state = held();
  const auto found = std::find(state.waiting.begin(), state.waiting.end(), call);
  if (found == state.waiting.end()) return;
  state.waiting.erase(found);
  call->landing.land(Failure::failed);
  if (!state.waiting.empty() || state.opening == nullptr) return;
  // Nobody waits for this open any more; the next call opens afresh. Detached before the
  // cancellation, whose completion may run at once.
  GCancellable* abandoned = std::exchange(state.opening, nullptr);
  g_cancellable_cancel(abandoned);
  g_object_unref(abandoned);
}

}  // namespace

// The store's own error texts stay out of our messages: they are not for the user.
void settle(SecretService* service, GError* error) {
  if (shows_service_gone(error) && service == held().service) drop_service();
  if (error != nullptr) g_error_free(error);
}

Answer perform(Request request, std::chrono::steady_clock::time_point deadline) {
  auto call = std::make_shared<Call>(std::move(request));
  on_vault_thread(call, &start);
  return call->landing.wait(deadline, [&call] { on_vault_thread(call, &give_up); });
}

}  // namespace vault::detail
