// What the credential-store tests share: the guard that keeps them on a private session bus, and
// direct access to the Secret Service for looking at and preparing items, and to the keyring the
// wrapper started.
#pragma once

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vault/vault.h"

namespace vault_test {

inline constexpr const char* kService = "app.tolvane.api";

// Fails unless the wrapper script set up the private bus of the given kind: these tests must
// never reach the user's own keyring.
inline void require_private_bus(const char* mode) {
  const char* actual = std::getenv("TOLVANE_PRIVATE_SECRET_SERVICE");
  ASSERT_TRUE(actual != nullptr && std::string(actual) == mode)
      << "run through tests/vault/with_secret_service.sh " << mode;
}

inline std::chrono::milliseconds elapsed_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// The process-wide service of the test itself, apart from the module under test.
inline SecretService* store() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  EXPECT_EQ(error, nullptr) << error->message;
  if (error != nullptr) g_error_free(error);
  return service;
}

inline GHashTable* attributes(const std::string& service, const std::string& reference) {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("service"), g_strdup(service.c_str()));
  g_hash_table_insert(table, g_strdup("account"), g_strdup(reference.c_str()));
  return table;
}

// How many items, of any schema and locked or not, carry these attributes.
inline int count_items(const std::string& reference, const std::string& service = kService) {
  SecretService* service_object = store();
  GHashTable* table = attributes(service, reference);
  GError* error = nullptr;
  GList* items = secret_service_search_sync(service_object, nullptr, table, SECRET_SEARCH_ALL,
                                            nullptr, &error);
  EXPECT_EQ(error, nullptr);
  if (error != nullptr) g_error_free(error);
  const int count = static_cast<int>(g_list_length(items));
  g_list_free_full(items, g_object_unref);
  g_hash_table_unref(table);
  g_object_unref(service_object);
  return count;
}

// Writes an item as another program, or an earlier version of ours, could: our schema and
// attributes (with `extra` ones, such as an order stamp), any bytes, in the collection at
// `collection` (an object path or an alias).
inline void write_raw(const std::string& reference, const std::string& bytes,
                      const std::string& collection = SECRET_COLLECTION_DEFAULT,
                      const std::map<std::string, std::string>& extra = {}) {
  SecretService* service_object = store();
  GHashTable* table = attributes(kService, reference);
  g_hash_table_insert(table, g_strdup("xdg:schema"), g_strdup(vault::kSchemaName));
  for (const auto& [name, value] : extra) {
    g_hash_table_insert(table, g_strdup(name.c_str()), g_strdup(value.c_str()));
  }
  SecretValue* value =
      secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "application/octet-stream");
  GError* error = nullptr;
  EXPECT_TRUE(secret_service_store_sync(service_object, nullptr, table, collection.c_str(), "raw",
                                        value, nullptr, &error));
  EXPECT_EQ(error, nullptr);
  if (error != nullptr) g_error_free(error);
  secret_value_unref(value);
  g_hash_table_unref(table);
  g_object_unref(service_object);
}

// How many sessions the Secret Service holds open, for every client on the bus: the children of
// its session path.
inline int count_sessions() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  EXPECT_NE(bus, nullptr);
  if (bus == nullptr) {
    g_error_free(error);
    return -1;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets/session",
      "org.freedesktop.DBus.Introspectable", "Introspect", nullptr, G_VARIANT_TYPE("(s)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_object_unref(bus);
  EXPECT_NE(reply, nullptr);
  if (reply == nullptr) {
    g_error_free(error);
    return -1;
  }
  const gchar* xml = nullptr;
  g_variant_get(reply, "(&s)", &xml);
  int count = 0;
  for (const gchar* at = std::strstr(xml, "<node name="); at != nullptr;
       at = std::strstr(at + 1, "<node name=")) {
    ++count;
  }
  g_variant_unref(reply);
  return count;
}

// The object path of the collection `alias` names; empty when it names none.
inline std::string collection_path(const char* alias) {
  SecretService* service = store();
  GError* error = nullptr;
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, alias, SECRET_COLLECTION_NONE, nullptr, &error);
  EXPECT_EQ(error, nullptr);
  if (error != nullptr) g_error_free(error);
  std::string path;
  if (collection != nullptr) {
    path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
    g_object_unref(collection);
  }
  g_object_unref(service);
  return path;
}

// Calls `method` of the Secret Service itself, by object path, on the test's bus connection: the
// library's own proxies may not know a collection made since they were loaded.
inline void call_service(const char* method, GVariant* args) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr) << error->message;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
      method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(reply, nullptr) << method << ": " << (error != nullptr ? error->message : "");
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) g_error_free(error);
  g_object_unref(bus);
}

// Locks the collection at `path`; unlocking it again would need a prompt.
inline void lock_collection(const std::string& path) {
  const gchar* paths[] = {path.c_str(), nullptr};
  call_service("Lock", g_variant_new("(^ao)", paths));
}

// The password the wrapper unlocks the keyring's login collection with.
inline constexpr const char* kKeyringPassword = "tolvane-test";

inline constexpr const char* kSecretsName = "org.freedesktop.secrets";

// Calls `method` of the keyring daemon's own interface for what its prompts would ask (nobody
// answers prompts here), with `password` passed over a plain session on the test's bus connection;
// `arguments` makes the call's arguments around that secret. The reply, the caller's to release;
// null when the call failed, which fails the test.
inline GVariant* call_with_password(const char* method, const std::string& password,
                                    const std::function<GVariant*(GVariant* secret)>& arguments,
                                    const GVariantType* reply_type) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  EXPECT_NE(bus, nullptr) << (error != nullptr ? error->message : "");
  if (bus == nullptr) {
    g_error_free(error);
    return nullptr;
  }
  GVariant* opened = g_dbus_connection_call_sync(
      bus, kSecretsName, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
      "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")),
      G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(opened, nullptr) << (error != nullptr ? error->message : "");
  GVariant* reply = nullptr;
  if (opened != nullptr) {
    const gchar* session = nullptr;
    GVariant* output = nullptr;
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.data(), password.size(), 1),
        "text/plain");
    reply = g_dbus_connection_call_sync(bus, kSecretsName, "/org/freedesktop/secrets",
                                        "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                        method, arguments(secret), reply_type,
                                        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    EXPECT_NE(reply, nullptr) << method << ": " << (error != nullptr ? error->message : "");
    g_dbus_connection_call_sync(bus, kSecretsName, session, "org.freedesktop.Secret.Session",
                                "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                nullptr);
    g_variant_unref(output);
    g_variant_unref(opened);
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(bus);
  return reply;
}

// Unlocks the collection at `path` with its password (the login collection's by default), as the
// user would at its prompt.
inline void unlock_collection(const std::string& path,
                              const std::string& password = kKeyringPassword) {
  GVariant* unlocked = call_with_password(
      "UnlockWithMasterPassword", password,
      [&](GVariant* secret) { return g_variant_new("(o@(oayays))", path.c_str(), secret); },
      nullptr);
  ASSERT_NE(unlocked, nullptr);
  g_variant_unref(unlocked);
}

// Locks the collection the "default" alias names.
inline void lock_default_collection() {
  const std::string path = collection_path("default");
  ASSERT_FALSE(path.empty());
  lock_collection(path);
}

// Points the "default" alias at the collection at `path`, or unsets it for an empty path.
inline void set_default_alias(const std::string& path) {
  call_service("SetAlias", g_variant_new("(so)", "default", path.empty() ? "/" : path.c_str()));
}

// The modification times, in whole seconds as the store keeps them, of the items of `reference`.
inline std::set<guint64> modification_times(const std::string& reference) {
  SecretService* service = store();
  GHashTable* table = attributes(kService, reference);
  GList* items =
      secret_service_search_sync(service, nullptr, table, SECRET_SEARCH_ALL, nullptr, nullptr);
  std::set<guint64> times;
  for (GList* item = items; item != nullptr; item = item->next) {
    times.insert(secret_item_get_modified(SECRET_ITEM(item->data)));
  }
  g_list_free_full(items, g_object_unref);
  g_hash_table_unref(table);
  g_object_unref(service);
  return times;
}

// Whether the store shows the attributes of every item of `reference` in the collection at
// `collection`, asked afresh: gnome-keyring shows only hashes of them for a collection it loaded
// while locked. The library's own proxies may still hold what they read before.
inline bool shows_attributes(const std::string& reference, const std::string& collection) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GVariantBuilder wanted;
  g_variant_builder_init(&wanted, G_VARIANT_TYPE("a{ss}"));
  g_variant_builder_add(&wanted, "{ss}", "service", kService);
  g_variant_builder_add(&wanted, "{ss}", "account", reference.c_str());
  GVariant* found = g_dbus_connection_call_sync(
      bus, kSecretsName, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
      "SearchItems", g_variant_new("(a{ss})", &wanted), G_VARIANT_TYPE("(aoao)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  bool shown = found != nullptr;
  for (int list = 0; shown && list < 2; ++list) {
    GVariant* paths = g_variant_get_child_value(found, list);
    GVariantIter iter;
    g_variant_iter_init(&iter, paths);
    const gchar* path = nullptr;
    while (shown && g_variant_iter_next(&iter, "&o", &path)) {
      if (std::string(path).rfind(collection + "/", 0) != 0) continue;
      GVariant* attributes = g_dbus_connection_call_sync(
          bus, kSecretsName, path, "org.freedesktop.DBus.Properties", "Get",
          g_variant_new("(ss)", "org.freedesktop.Secret.Item", "Attributes"), G_VARIANT_TYPE("(v)"),
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      GVariant* value = nullptr;
      if (attributes != nullptr) g_variant_get(attributes, "(v)", &value);
      const gchar* service = nullptr;
      shown = value != nullptr && g_variant_lookup(value, "service", "&s", &service);
      if (value != nullptr) g_variant_unref(value);
      if (attributes != nullptr) g_variant_unref(attributes);
    }
    g_variant_unref(paths);
  }
  if (found != nullptr) g_variant_unref(found);
  g_object_unref(bus);
  return shown;
}

// The collections holding an item of `reference`.
inline std::set<std::string> collections_holding(const std::string& reference) {
  SecretService* service = store();
  GHashTable* table = attributes(kService, reference);
  GList* items =
      secret_service_search_sync(service, nullptr, table, SECRET_SEARCH_ALL, nullptr, nullptr);
  std::set<std::string> collections;
  for (GList* item = items; item != nullptr; item = item->next) {
    const std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item->data));
    collections.insert(path.substr(0, path.rfind('/')));
  }
  g_list_free_full(items, g_object_unref);
  g_hash_table_unref(table);
  g_object_unref(service);
  return collections;
}

// Deletes the login collection: with the default alias unset too, the store has no collection
// left to write into.
inline void delete_login_collection() {
  SecretService* service = store();
  SecretCollection* login =
      secret_collection_for_alias_sync(service, "login", SECRET_COLLECTION_NONE, nullptr, nullptr);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(secret_collection_delete_sync(login, nullptr, nullptr));
  g_object_unref(login);
  g_object_unref(service);
}

// Asks the session bus itself.
inline GVariant* ask_bus(const char* method, GVariant* args, const GVariantType* type) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args,
      type, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  g_object_unref(bus);
  return reply;
}

// Whether anything owns the Secret Service's name.
inline bool service_on_bus() {
  GVariant* reply =
      ask_bus("NameHasOwner", g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"));
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// Waits up to 10 s for the name to be owned, or not.
inline bool wait_for_service(bool present) {
  for (int i = 0; i < 100; ++i) {
    if (service_on_bus() == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Ends the keyring the wrapper started on this private bus.
inline void stop_keyring() {
  GVariant* reply = ask_bus("GetConnectionUnixProcessID", g_variant_new("(s)", kSecretsName),
                            G_VARIANT_TYPE("(u)"));
  ASSERT_NE(reply, nullptr);
  guint32 pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  ASSERT_TRUE(wait_for_service(false));
  // The test's own connection to the store held a session with the daemon that is gone.
  secret_service_disconnect();
}

// Starts a keyring again on this private bus, as the wrapper does: with the login collection
// unlocked by its password, or left locked as after a start without one; `environment` entries
// ("NAME=value") are given to the daemon.
inline void start_keyring(bool unlock_login = true,
                          const std::vector<std::string>& environment = {}) {
  std::string command = "env";
  for (const std::string& entry : environment) command += " '" + entry + "'";
  command += " gnome-keyring-daemon --components=secrets --daemonize";
  if (unlock_login)
    command = std::string("echo -n ") + kKeyringPassword + " | " + command + " --unlock";
  command += " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(wait_for_service(true));
}

// Makes a collection labelled `label` that has no password: its file is not encrypted, and the
// keyring loads it unlocked. Its object path.
inline std::string create_open_collection(const std::string& label) {
  GVariant* created = call_with_password(
      "CreateWithMasterPassword", "",
      [&](GVariant* secret) {
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                              g_variant_new_string(label.c_str()));
        return g_variant_new("(a{sv}@(oayays))", &properties, secret);
      },
      G_VARIANT_TYPE("(o)"));
  if (created == nullptr) return "";
  const gchar* made = nullptr;
  g_variant_get(created, "(&o)", &made);
  const std::string path = made;
  g_variant_unref(created);
  return path;
}

}  // namespace vault_test
