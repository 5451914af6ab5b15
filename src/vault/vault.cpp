#include "vault/vault.h"

#include <libsecret/secret.h>

#include "support/utf8.h"
#include "vault/bounded_wait.h"
#include "vault/reference.h"

namespace vault {
namespace {

using detail::BoundedWait;
using detail::Owned;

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

// The store's own error texts stay out of our messages: they are not for the user.
void forget(GError* error) {
  if (error != nullptr) g_error_free(error);
}

}  // namespace

// Members end in reverse order: the service goes before its context stops being this thread's
// default.
struct Entry::Handle {
  std::unique_ptr<BoundedWait> wait;
  Owned<SecretService> service;
  Attributes attributes;
  std::string label;
};

Entry::Entry(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Entry::Entry(Entry&&) noexcept = default;

Entry::~Entry() = default;

tolvane::Result<Entry> entry(std::string_view service, std::string_view reference,
                             std::chrono::milliseconds wait_limit) {
  if (!is_reference(reference)) return tolvane::fail(kInvalidReference);
  auto handle = std::make_unique<Entry::Handle>();
  handle->wait = std::make_unique<BoundedWait>(wait_limit);
  BoundedWait& wait = *handle->wait;
  auto opened = wait.run([&wait](GAsyncReadyCallback done, gpointer data) {
    // A service object of our own rather than the process-wide one, so that nothing of it stays
    // bound to this private context after the operation.
    secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                        wait.cancellable(), done, data);
  });
  if (!opened) return tolvane::fail(kStoreUnavailable);
  GError* error = nullptr;
  handle->service.reset(secret_service_open_finish(opened.get(), &error));
  forget(error);
  if (!handle->service) return tolvane::fail(kStoreUnavailable);

  const std::string service_text(service);
  handle->label.assign(reference);
  handle->attributes.reset(secret_attributes_build(schema(), "service", service_text.c_str(),
                                                   "account", handle->label.c_str(), nullptr));
  if (!handle->attributes) return tolvane::fail(kStoreUnavailable);
  return Entry(std::move(handle));
}

tolvane::Result<std::string> Entry::read() {
  BoundedWait& wait = *handle_->wait;
  auto found = wait.run([&](GAsyncReadyCallback done, gpointer data) {
    secret_service_lookup(handle_->service.get(), schema(), handle_->attributes.get(),
                          wait.cancellable(), done, data);
  });
  if (!found) return tolvane::fail(kReadFailed);
  GError* error = nullptr;
  Value value(secret_service_lookup_finish(handle_->service.get(), found.get(), &error));
  forget(error);
  if (!value) return tolvane::fail(kReadFailed);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  std::string text(bytes, length);
  if (!tolvane::is_utf8(text)) return tolvane::fail(kReadFailed);
  return text;
}

tolvane::Result<void> Entry::write(std::string_view value) {
  BoundedWait& wait = *handle_->wait;
  Value secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
  auto stored = wait.run([&](GAsyncReadyCallback done, gpointer data) {
    // Same attributes in the default collection: the store replaces an existing item.
    secret_service_store(handle_->service.get(), schema(), handle_->attributes.get(),
                         SECRET_COLLECTION_DEFAULT, handle_->label.c_str(), secret.get(),
                         wait.cancellable(), done, data);
  });
  if (!stored) return tolvane::fail(kWriteFailed);
  GError* error = nullptr;
  const bool ok = secret_service_store_finish(handle_->service.get(), stored.get(), &error);
  forget(error);
  if (!ok) return tolvane::fail(kWriteFailed);
  return {};
}

tolvane::Result<std::string> get_secret(std::string_view service, std::string_view reference,
                                        std::chrono::milliseconds wait_limit) {
  auto item = entry(service, reference, wait_limit);
  if (!item) return tolvane::fail(item.error());
  return item->read();
}

tolvane::Result<void> set_secret(std::string_view service, std::string_view reference,
                                 std::string_view value, std::chrono::milliseconds wait_limit) {
  if (value.size() > kMaxValueBytes) return tolvane::fail(kValueTooLarge);
  auto item = entry(service, reference, wait_limit);
  if (!item) return tolvane::fail(item.error());
  return item->write(value);
}

}  // namespace vault
