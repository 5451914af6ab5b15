#include "vault/item_steps.h"

#include <algorithm>
#include <memory>
#include <string>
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

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
template <class T>
using Object = std::unique_ptr<T, ObjectUnref>;
using Attributes = std::unique_ptr<GHashTable, TableUnref>;
using Value = std::unique_ptr<SecretValue, ValueUnref>;

// Where writes go: the collection the "default" alias names, else the "login" collection.
constexpr const char* kCollectionAliases[] = {"default", "login"};

struct Work;
using WorkRef = std::shared_ptr<Work>;
using Step = void (*)(const WorkRef&);

// What the steps of one call share. Each pending step holds it, so it lives until the last ends.
struct Work {
  CallRef call;
  Object<SecretService> service;
  Attributes attributes;
  Step next = nullptr;                    // where a finished search or collection look-up goes on
  std::vector<Object<SecretItem>> found;  // the reference's items in every collection, locked too
  std::size_t alias = 0;                  // the entry of kCollectionAliases asked about
  Object<SecretCollection> collection;    // where writes go; none when there is nowhere
  Object<SecretItem> item;                // the item read, or the item written
  Value secret;                           // the value written
  std::size_t removing = 0;               // the next of `found` a store looks at for removal

  GCancellable* cancellable() const { return call->landing.cancellable(); }
  void land(Answer answer) const { call->landing.land(std::move(answer)); }
  // Settles a step's error; true when the step failed, and then the call has landed.
  bool failed(GError* error, bool ok) const {
    settle(service.get(), error);
    if (!ok) land(Failure::failed);
    return !ok;
  }
};

// The work travels through a libsecret callback as its user data.
gpointer pass(const WorkRef& work) {
  return new WorkRef(work);
}
WorkRef take(gpointer data) {
  const std::unique_ptr<WorkRef> passed(static_cast<WorkRef*>(data));
  return std::move(*passed);
}

std::string path_of(gpointer proxy) {
  return g_dbus_proxy_get_object_path(G_DBUS_PROXY(proxy));
}

// An item's path is its collection's path and one element more.
bool lies_in(SecretItem* item, SecretCollection* collection) {
  const std::string path = path_of(item);
  return collection != nullptr && path.substr(0, path.rfind('/')) == path_of(collection);
}

// --- the collection writes go to, into work.collection ---

void ask_alias(const WorkRef& work);

void alias_read(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  work->collection.reset(secret_collection_for_alias_finish(result, &error));
  if (work->failed(error, error == nullptr)) return;
  // No such alias, or one that names no collection: the next, or none at all.
  if (!work->collection && ++work->alias < std::size(kCollectionAliases)) return ask_alias(work);
  work->next(work);
}

void ask_alias(const WorkRef& work) {
  secret_collection_for_alias(work->service.get(), kCollectionAliases[work->alias],
                              SECRET_COLLECTION_NONE, work->cancellable(), &alias_read, pass(work));
}

void find_collection(const WorkRef& work, Step next) {
  work->next = next;
  work->alias = 0;
  ask_alias(work);
}

// --- the reference's items, into work.found ---

void searched(GObject* source, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  GList* items = secret_service_search_finish(SECRET_SERVICE(source), result, &error);
  for (GList* item = items; item != nullptr; item = item->next) {
    work->found.emplace_back(SECRET_ITEM(item->data));  // takes the list's reference
  }
  g_list_free(items);
  if (work->failed(error, error == nullptr)) return;
  work->next(work);
}

void find_items(const WorkRef& work, Step next) {
  work->next = next;
  // Locked items too: they may hold the current value, and a store removes what it can of them.
  secret_service_search(work->service.get(), schema(), work->attributes.get(), SECRET_SEARCH_ALL,
                        work->cancellable(), &searched, pass(work));
}

// The most recently modified of the found items.
std::vector<SecretItem*> newest(const WorkRef& work) {
  guint64 latest = 0;
  for (const auto& item : work->found) {
    latest = std::max(latest, secret_item_get_modified(item.get()));
  }
  std::vector<SecretItem*> items;
  for (const auto& item : work->found) {
    if (secret_item_get_modified(item.get()) == latest) items.push_back(item.get());
  }
  return items;
}

// --- lookup ---

void loaded(GObject* source, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  const bool ok = secret_item_load_secret_finish(SECRET_ITEM(source), result, &error);
  if (work->failed(error, ok)) return;
  const Value value(secret_item_get_secret(work->item.get()));
  if (!value) return work->land(Failure::failed);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  work->land(std::string(bytes, length));
}

void load(const WorkRef& work) {
  secret_item_load_secret(work->item.get(), work->cancellable(), &loaded, pass(work));
}

void unlocked(GObject* source, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  const int count = secret_service_unlock_finish(SECRET_SERVICE(source), result, nullptr, &error);
  if (work->failed(error, count > 0)) return;
  load(work);
}

void read_item(const WorkRef& work, SecretItem* item) {
  work->item.reset(SECRET_ITEM(g_object_ref(item)));
  if (!secret_item_get_locked(item)) return load(work);
  GList* items = g_list_append(nullptr, item);
  secret_service_unlock(work->service.get(), items, work->cancellable(), &unlocked, pass(work));
  g_list_free(items);
}

void report_missing(const WorkRef& work) {
  work->land(work->collection ? Failure::failed : Failure::no_keyring);
}

void read_among_newest(const WorkRef& work) {
  const std::vector<SecretItem*> items = newest(work);
  const auto behind_alias = std::find_if(items.begin(), items.end(), [&](SecretItem* item) {
    return lies_in(item, work->collection.get());
  });
  read_item(work, behind_alias != items.end() ? *behind_alias : items.front());
}

void read_current(const WorkRef& work) {
  if (work->found.empty()) return find_collection(work, &report_missing);
  const std::vector<SecretItem*> items = newest(work);
  if (items.size() == 1) return read_item(work, items.front());
  find_collection(work, &read_among_newest);
}

// --- store ---

void remove_next(const WorkRef& work);

void removed(GObject* source, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  secret_item_delete_finish(SECRET_ITEM(source), result, &error);
  // The value is stored either way; a copy that could not be removed is the older one.
  settle(work->service.get(), error);
  remove_next(work);
}

void remove_next(const WorkRef& work) {
  const std::string written = path_of(work->item.get());
  while (work->removing < work->found.size()) {
    SecretItem* item = work->found[work->removing++].get();
    if (path_of(item) == written || secret_item_get_locked(item)) continue;
    return secret_item_delete(item, work->cancellable(), &removed, pass(work));
  }
  work->land(std::string());
}

void created(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  work->item.reset(secret_item_create_finish(result, &error));
  if (work->failed(error, work->item != nullptr)) return;
  remove_next(work);
}

void write_item(const WorkRef& work) {
  const Request& request = work->call->request;
  work->secret.reset(secret_value_new(request.value.data(),
                                      static_cast<gssize>(request.value.size()), "text/plain"));
  // Same attributes in the same collection: the store replaces that item rather than adding one.
  secret_item_create(work->collection.get(), schema(), work->attributes.get(),
                     request.reference.c_str(), work->secret.get(), SECRET_ITEM_CREATE_REPLACE,
                     work->cancellable(), &created, pass(work));
}

void write_into_collection(const WorkRef& work) {
  if (!work->collection) return work->land(Failure::no_keyring);
  // Searched before the write, so that only items older than the written one are removed.
  find_items(work, &write_item);
}

}  // namespace

void start_item_steps(SecretService* service, const CallRef& call) {
  auto work = std::make_shared<Work>();
  work->call = call;
  work->service.reset(SECRET_SERVICE(g_object_ref(service)));
  const Request& request = call->request;
  work->attributes.reset(secret_attributes_build(schema(), "service", request.service.c_str(),
                                                 "account", request.reference.c_str(), nullptr));
  if (!work->attributes) return work->land(Failure::failed);
  if (request.operation == Operation::lookup) return find_items(work, &read_current);
  find_collection(work, &write_into_collection);
}

}  // namespace vault::detail
