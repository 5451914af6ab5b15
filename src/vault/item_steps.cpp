#include "vault/item_steps.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vault/vault.h"
#include "vault/write_order.h"

namespace vault::detail {
namespace {

SecretSchema schema_with(SecretSchemaFlags flags) {
  SecretSchema schema{};  // the reserved members stay zero
  schema.name = kSchemaName;
  schema.flags = flags;
  schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[2] = {kStampAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

// Items are written under the schema's name.
const SecretSchema* schema() {
  static const SecretSchema kSchema = schema_with(SECRET_SCHEMA_NONE);
  return &kSchema;
}

// Searches match the attributes alone: gnome-keyring shows an item of a collection it loaded
// while locked under a generic schema name, and only the attributes still match.
const SecretSchema* search_schema() {
  static const SecretSchema kSchema = schema_with(SECRET_SCHEMA_DONT_MATCH_NAME);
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
struct VariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
template <class T>
using Object = std::unique_ptr<T, ObjectUnref>;
using Attributes = std::unique_ptr<GHashTable, TableUnref>;
using Value = std::unique_ptr<SecretValue, ValueUnref>;
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// Where writes go: the collection the "default" alias names, else the "login" collection.
constexpr const char* kCollectionAliases[] = {"default", "login"};

// A lookup whose items are gone by the time they are read (a write made meanwhile replaced them)
// searches again, up to this many searches in all.
constexpr int kLookupSearches = 3;

// One of the reference's items. Items are handled by object path, not through item proxies: a
// write made meanwhile may remove an item at any moment, and one gone item must not fail a call.
struct Item {
  std::string path;
  bool locked = false;
  Written written;
};

struct Work;
using WorkRef = std::shared_ptr<Work>;
using Step = void (*)(const WorkRef&);

// What the steps of one call share. Each pending step holds it, so it lives until the last ends.
struct Work {
  CallRef call;
  Object<SecretService> service;
  Attributes attributes;         // the reference's: `service` and `account`
  Attributes stamped;            // those and the stamp of the item a store writes
  Step next = nullptr;           // where a finished search or collection look-up goes on
  Step after_unlock = nullptr;   // where a finished unlock goes on
  std::vector<Item> found;       // the reference's items in every collection, locked too
  std::size_t loading = 0;       // the next of `found` whose properties are read
  std::size_t alias = 0;         // the entry of kCollectionAliases asked about
  std::string collection;        // the path of where writes go; empty when there is nowhere
  std::string item;              // the path of the item read
  int searches_again = 0;        // the searches made again after items vanished
  bool unlocked_hidden = false;  // hidden items were unlocked (or that was tried)
  bool vanished = false;         // items the last search found are gone
  std::uint64_t stamp = 0;       // the stamp of the item a store writes
  Value secret;                  // the value written
  bool stored = false;           // the value is written; what follows only tidies up
  std::size_t removing = 0;      // the next of `found` a store removes

  GCancellable* cancellable() const { return call->landing.cancellable(); }
  void land(Answer answer) const { call->landing.land(std::move(answer)); }
  // Settles a step's error; true when the step failed, and then the call has landed. After the
  // value is stored, a failure only leaves older copies behind, and the call succeeds.
  bool failed(GError* error, bool ok) const {
    settle(service.get(), error);
    if (!ok) land(stored ? Answer(std::string()) : Answer(Failure::failed));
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

// An item's path is its collection's path and one element more.
bool lies_in(const std::string& item, const std::string& collection) {
  return !collection.empty() && item.substr(0, item.rfind('/')) == collection;
}

// Errors saying that the object asked about is not there (any more).
bool shows_object_gone(const GError* error) {
  if (error == nullptr) return false;
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE)) {
    return true;
  }
  gchar* remote = g_dbus_error_get_remote_error(error);
  const bool gone =
      remote != nullptr && g_str_equal(remote, "org.freedesktop.Secret.Error.NoSuchObject");
  g_free(remote);
  return gone;
}

// --- the collection writes go to, into work.collection ---

void ask_alias(const WorkRef& work);

void alias_read(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  gchar* path = secret_service_read_alias_dbus_path_finish(work->service.get(), result, &error);
  work->collection = path != nullptr ? path : "";
  g_free(path);
  if (work->failed(error, error == nullptr)) return;
  // No such alias, or one that names no collection: the next, or none at all.
  if (work->collection.empty() && ++work->alias < std::size(kCollectionAliases)) {
    return ask_alias(work);
  }
  work->next(work);
}

void ask_alias(const WorkRef& work) {
  secret_service_read_alias_dbus_path(work->service.get(), kCollectionAliases[work->alias],
                                      work->cancellable(), &alias_read, pass(work));
}

void find_collection(const WorkRef& work, Step next) {
  work->next = next;
  work->alias = 0;
  ask_alias(work);
}

// --- the reference's items, into work.found ---

// What the store shows of an item's order. Its attributes are shown, or none are: gnome-keyring
// shows only hashes of them, under names of this prefix, for an item of a collection it loaded
// while locked; those names still tell whether the item carries a stamp.
constexpr std::string_view kHashedPrefix = "gkr:compat:hashed:";

bool has_member(GVariant* dictionary, const std::string& name) {
  if (dictionary == nullptr) return false;
  const Variant value(g_variant_lookup_value(dictionary, name.c_str(), nullptr));
  return value != nullptr;
}

Shown shown_of(GVariant* attributes) {
  if (has_member(attributes, "service")) return Shown::all;
  const std::string hashed(kHashedPrefix);
  const bool stamped = has_member(attributes, hashed + kStampAttribute);
  return has_member(attributes, hashed + "service") && !stamped ? Shown::no_time_known
                                                                : Shown::no_stamp_known;
}

Written written_of(GVariant* properties) {
  Written written;
  g_variant_lookup(properties, "Modified", "t", &written.modified);
  const Variant attributes(
      g_variant_lookup_value(properties, "Attributes", G_VARIANT_TYPE("a{ss}")));
  written.shown = shown_of(attributes.get());
  const gchar* stamp = nullptr;
  if (written.shown == Shown::all &&
      g_variant_lookup(attributes.get(), kStampAttribute, "&s", &stamp)) {
    written.stamp = parse_stamp(stamp);
  }
  return written;
}

void read_properties(const WorkRef& work);

void properties_read(GObject* source, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  const Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
  if (shows_object_gone(error)) {
    // Removed since the search: it holds no write any more.
    g_error_free(error);
    work->vanished = true;
    work->found.erase(work->found.begin() + static_cast<std::ptrdiff_t>(work->loading));
    return read_properties(work);
  }
  if (work->failed(error, error == nullptr)) return;
  const Variant properties(g_variant_get_child_value(reply.get(), 0));
  Item& item = work->found[work->loading++];
  item.written = written_of(properties.get());
  g_variant_lookup(properties.get(), "Locked", "b", &item.locked);  // as it is now
  read_properties(work);
}

void read_properties(const WorkRef& work) {
  if (work->loading == work->found.size()) return work->next(work);
  auto* proxy = G_DBUS_PROXY(work->service.get());
  g_dbus_connection_call(g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy),
                         work->found[work->loading].path.c_str(), "org.freedesktop.DBus.Properties",
                         "GetAll", g_variant_new("(s)", "org.freedesktop.Secret.Item"),
                         G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                         work->cancellable(), &properties_read, pass(work));
}

void add_found(const WorkRef& work, gchar** paths, bool locked) {
  for (gchar** path = paths; path != nullptr && *path != nullptr; ++path) {
    work->found.push_back(Item{*path, locked, {}});
  }
  g_strfreev(paths);
}

void searched(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  gchar** unlocked = nullptr;
  gchar** locked = nullptr;
  const bool ok = secret_service_search_for_dbus_paths_finish(work->service.get(), result,
                                                              &unlocked, &locked, &error);
  add_found(work, unlocked, false);
  add_found(work, locked, true);
  if (work->failed(error, ok)) return;
  work->loading = 0;
  read_properties(work);
}

void find_items(const WorkRef& work, Step next) {
  work->next = next;
  work->found.clear();
  work->vanished = false;
  // Locked items too: they may hold the current value, and a store removes what it can of them.
  secret_service_search_for_dbus_paths(work->service.get(), search_schema(), work->attributes.get(),
                                       work->cancellable(), &searched, pass(work));
}

std::vector<Written> orders_of(const WorkRef& work) {
  std::vector<Written> orders;
  for (const Item& item : work->found) orders.push_back(item.written);
  return orders;
}

Ranking ranked(const WorkRef& work) {
  return rank(orders_of(work));
}

// Narrows `found` to the items `keep` admits, given each with its position.
template <class Keep>
void keep_found(const WorkRef& work, Keep keep) {
  std::vector<Item> kept;
  for (std::size_t at = 0; at < work->found.size(); ++at) {
    if (keep(work->found[at], at)) kept.push_back(std::move(work->found[at]));
  }
  work->found = std::move(kept);
}

bool holds(const std::vector<std::size_t>& positions, std::size_t at) {
  return std::find(positions.begin(), positions.end(), at) != positions.end();
}

// --- unlocking ---

void paths_unlocked(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  const int count =
      secret_service_unlock_dbus_paths_finish(work->service.get(), result, nullptr, &error);
  if (work->failed(error, count > 0)) return;
  work->after_unlock(work);
}

// Unlocks the items at `paths` (a prompt when their collection is locked), then goes on with
// `then`; the call fails when none could be unlocked.
void unlock(const WorkRef& work, const std::vector<std::string>& paths, Step then) {
  work->after_unlock = then;
  std::vector<const gchar*> listed;
  for (const std::string& path : paths) listed.push_back(path.c_str());
  listed.push_back(nullptr);
  secret_service_unlock_dbus_paths(work->service.get(), listed.data(), work->cancellable(),
                                   &paths_unlocked, pass(work));
}

void search_again(const WorkRef& work) {
  find_items(work, work->next);
}

// Unlocks the items at `positions` of `found`, whose order the store shows only then, and searches
// again before going on with `next`. Once only: items still hidden after that fail the call
// rather than be passed over, as any of them may hold the latest write.
void unlock_hidden(const WorkRef& work, const std::vector<std::size_t>& positions, Step next) {
  if (work->unlocked_hidden) return work->land(Failure::failed);
  work->unlocked_hidden = true;
  work->next = next;
  std::vector<std::string> paths;
  for (std::size_t at : positions) paths.push_back(work->found[at].path);
  unlock(work, paths, &search_again);
}

// --- lookup ---

void read_current(const WorkRef& work);

// What the lookup found was removed meanwhile, by a later write: it looks again.
void look_again(const WorkRef& work) {
  if (work->searches_again == kLookupSearches - 1) return work->land(Failure::failed);
  ++work->searches_again;
  find_items(work, &read_current);
}

void loaded(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  const Value value(
      secret_service_get_secret_for_dbus_path_finish(work->service.get(), result, &error));
  if (work->failed(error, error == nullptr)) return;
  if (!value) return look_again(work);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  work->land(std::string(bytes, length));
}

void load(const WorkRef& work) {
  secret_service_get_secret_for_dbus_path(work->service.get(), work->item.c_str(),
                                          work->cancellable(), &loaded, pass(work));
}

void read_item(const WorkRef& work, const Item& item) {
  work->item = item.path;
  if (!item.locked) return load(work);
  unlock(work, {item.path}, &load);
}

void report_missing(const WorkRef& work) {
  work->land(!work->collection.empty() ? Failure::failed : Failure::no_keyring);
}

void read_behind_alias(const WorkRef& work) {
  const auto behind_alias = std::find_if(work->found.begin(), work->found.end(), [&](auto& item) {
    return lies_in(item.path, work->collection);
  });
  read_item(work, behind_alias != work->found.end() ? *behind_alias : work->found.front());
}

void read_current(const WorkRef& work) {
  if (work->found.empty() && work->vanished) return look_again(work);
  if (work->found.empty()) return find_collection(work, &report_missing);
  const Ranking ranking = ranked(work);
  // A hidden item may hold a later write than every item shown: an older value is never read
  // in its place.
  if (!ranking.unknown.empty()) return unlock_hidden(work, ranking.unknown, &read_current);
  keep_found(work, [&](const Item&, std::size_t at) { return holds(ranking.latest, at); });
  // Of items that hold the latest write as far as can be told, an unlocked one is read without
  // an unlock prompt; of several still, the one where writes go, as a later write went there.
  if (std::any_of(work->found.begin(), work->found.end(),
                  [](auto& item) { return !item.locked; })) {
    keep_found(work, [](const Item& item, std::size_t) { return !item.locked; });
  }
  if (work->found.size() == 1) return read_item(work, work->found.front());
  find_collection(work, &read_behind_alias);
}

// --- store ---

void remove_next(const WorkRef& work);

void removed(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  secret_service_delete_item_dbus_path_finish(work->service.get(), result, &error);
  // The value is stored either way; a copy that could not be removed is an older one.
  settle(work->service.get(), error);
  remove_next(work);
}

void remove_next(const WorkRef& work) {
  if (work->removing == work->found.size()) return work->land(std::string());
  secret_service_delete_item_dbus_path(work->service.get(),
                                       work->found[work->removing++].path.c_str(),
                                       work->cancellable(), &removed, pass(work));
}

// Removes the reference's items that certainly hold older writes than the item just written.
// The written item itself always stays, and so does a write made meanwhile that is as late or
// later, or one whose order cannot be told. Items in locked collections stay too, as removing
// them would prompt; reads pass over them. Without the written item in sight (a later write
// replaced it meanwhile), nothing is removed.
void remove_older(const WorkRef& work) {
  const auto written = std::find_if(work->found.begin(), work->found.end(), [&](auto& item) {
    return item.written.shown == Shown::all && item.written.stamp == work->stamp &&
           lies_in(item.path, work->collection);
  });
  if (written == work->found.end()) return work->land(std::string());
  const Written ours = written->written;
  keep_found(work, [&](const Item& item, std::size_t) {
    return !item.locked && holds_older(item.written, ours);
  });
  remove_next(work);
}

void stored(GObject*, GAsyncResult* result, gpointer data) {
  const WorkRef work = take(data);
  GError* error = nullptr;
  const bool ok = secret_service_store_finish(work->service.get(), result, &error);
  if (work->failed(error, ok)) return;
  work->stored = true;
  // Searched again after the write, so that a write made meanwhile is not taken for an older one.
  find_items(work, &remove_older);
}

std::uint64_t now_ms() {
  return static_cast<std::uint64_t>(g_get_real_time() / 1000);
}

void write_item(const WorkRef& work) {
  const std::vector<Written> orders = orders_of(work);
  std::vector<std::size_t> stamps_hidden;
  for (std::size_t at = 0; at < orders.size(); ++at) {
    if (orders[at].shown == Shown::no_stamp_known) stamps_hidden.push_back(at);
  }
  // The new stamp must pass every stamp there is, hidden ones too.
  if (!stamps_hidden.empty()) return unlock_hidden(work, stamps_hidden, &write_item);
  work->stamp = next_stamp(orders, now_ms());
  const Request& request = work->call->request;
  const std::string stamp = std::to_string(work->stamp);
  work->stamped.reset(secret_attributes_build(schema(), "service", request.service.c_str(),
                                              "account", request.reference.c_str(), kStampAttribute,
                                              stamp.c_str(), nullptr));
  if (!work->stamped) return work->land(Failure::failed);
  work->secret.reset(secret_value_new(request.value.data(),
                                      static_cast<gssize>(request.value.size()), "text/plain"));
  // An item of these very attributes in the collection (a write of the same stamp) is replaced
  // rather than joined by a second one.
  secret_service_store(work->service.get(), schema(), work->stamped.get(), work->collection.c_str(),
                       request.reference.c_str(), work->secret.get(), work->cancellable(), &stored,
                       pass(work));
}

void write_into_collection(const WorkRef& work) {
  if (work->collection.empty()) return work->land(Failure::no_keyring);
  // The items already there give the stamp its lower bound.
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
