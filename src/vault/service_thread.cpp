#include "vault/service_thread.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "vault/vault.h"

namespace vault::detail {
namespace {

const SecretSchema* schema() {
  static const SecretSchema kSchema = [] {
    SecretSchema schema{};  // the reserved members stay zero
    schema.name = kSchemaName;
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
  }();
  return &kSchema;
}

struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Attributes = std::unique_ptr<GHashTable, TableUnref>;
using Value = std::unique_ptr<SecretValue, ValueUnref>;

// Where new items go: the collection the "default" alias names, else the "login" collection.
constexpr const char* kCollectionAliases[] = {"default", "login"};

// One handed-over call. The caller and the vault thread share it; what it holds on the store's
// behalf lives until both are done with it.
struct Call {
  explicit Call(Request request) : request(std::move(request)) {}
  Request request;
  Landing landing;
  Attributes attributes;
  Value secret;
  std::size_t alias = 0;  // the entry of kCollectionAliases asked about
};
using CallRef = std::shared_ptr<Call>;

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
  gchar* remote = g_dbus_error_get_remote_error(error);
  const bool no_session =
      remote != nullptr && g_str_equal(remote, "org.freedesktop.Secret.Error.NoSession");
  g_free(remote);
  return no_session;
}

// The store's own error texts stay out of our messages: they are not for the user.
void settle(GObject* source, GError* error) {
  if (shows_service_gone(error) && source == G_OBJECT(held().service)) drop_service();
  if (error != nullptr) g_error_free(error);
}

void looked_up(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<CallRef> call(static_cast<CallRef*>(data));
  GError* error = nullptr;
  const Value value(secret_service_lookup_finish(SECRET_SERVICE(source), result, &error));
  settle(source, error);
  if (!value) return (*call)->landing.land(std::nullopt);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  (*call)->landing.land(std::string(bytes, length));
}

void stored(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<CallRef> call(static_cast<CallRef*>(data));
  GError* error = nullptr;
  const bool ok = secret_service_store_finish(SECRET_SERVICE(source), result, &error);
  settle(source, error);
  (*call)->landing.land(ok ? Answer(std::string()) : std::nullopt);
}

void ask_alias(const CallRef& call);

void alias_read(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<CallRef> call(static_cast<CallRef*>(data));
  GError* error = nullptr;
  SecretCollection* collection = secret_collection_for_alias_finish(result, &error);
  if (collection != nullptr) {
    (*call)->landing.land(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection)));
    g_object_unref(collection);
    return;
  }
  if (error != nullptr) {
    settle(G_OBJECT(held().service), error);
    return (*call)->landing.land(std::nullopt);
  }
  // No such alias, or one that names no collection: the next, or none at all.
  if (++(*call)->alias < std::size(kCollectionAliases)) return ask_alias(*call);
  (*call)->landing.land(std::string());
}

void ask_alias(const CallRef& call) {
  secret_collection_for_alias(held().service, kCollectionAliases[call->alias],
                              SECRET_COLLECTION_NONE, call->landing.cancellable(), &alias_read,
                              new CallRef(call));
}

// Starts the call on the held service.
void begin(const CallRef& call) {
  const Request& request = call->request;
  if (request.operation == Operation::open) return call->landing.land(std::string());
  if (request.operation == Operation::collection) return ask_alias(call);
  call->attributes.reset(secret_attributes_build(schema(), "service", request.service.c_str(),
                                                 "account", request.reference.c_str(), nullptr));
  if (!call->attributes) return call->landing.land(std::nullopt);
  SecretService* service = held().service;
  GCancellable* cancellable = call->landing.cancellable();
  if (request.operation == Operation::lookup) {
    secret_service_lookup(service, schema(), call->attributes.get(), cancellable, &looked_up,
                          new CallRef(call));
    return;
  }
  call->secret.reset(secret_value_new(request.value.data(),
                                      static_cast<gssize>(request.value.size()), "text/plain"));
  // Same attributes in the same collection: the store replaces an existing item.
  secret_service_store(service, schema(), call->attributes.get(), request.collection.c_str(),
                       request.reference.c_str(), call->secret.get(), cancellable, &stored,
                       new CallRef(call));
}

void opened(GObject*, GAsyncResult* result, gpointer data) {
  Held& state = held();
  GCancellable* own = G_CANCELLABLE(data);
  const bool current = own == state.opening;
  g_object_unref(own);
  if (current) g_clear_object(&state.opening);
  GError* error = nullptr;
  SecretService* service = secret_service_open_finish(result, &error);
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
      call->landing.land(std::nullopt);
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
  call->landing.land(std::nullopt);
  if (!state.waiting.empty() || state.opening == nullptr) return;
  // Nobody waits for this open any more; the next call opens afresh. Detached before the
  // cancellation, whose completion may run at once.
  GCancellable* abandoned = std::exchange(state.opening, nullptr);
  g_cancellable_cancel(abandoned);
  g_object_unref(abandoned);
}

}  // namespace

Answer perform(Request request, std::chrono::steady_clock::time_point deadline) {
  auto call = std::make_shared<Call>(std::move(request));
  on_vault_thread(call, &start);
  return call->landing.wait(deadline, [&call] { on_vault_thread(call, &give_up); });
}

}  // namespace vault::detail
