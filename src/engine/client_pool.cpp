/*
 * Hands out shared, read-only client settings and reuses them for sends with equal settings.
 * pooled_client looks the key up under the lock and on a miss calls build, which loads the trust
 * roots anew; a client then keeps those roots for its whole life. purge drops one jar's entries
 * and with them the pool's hold on that jar.
 */
#include "engine/client_pool.h"

#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>

#include "engine/messages.h"

namespace engine {

std::shared_ptr<X509_STORE> load_system_roots() {
  std::shared_ptr<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
  if (!store || X509_STORE_set_default_paths(store.get()) != 1) return nullptr;
  // Only certificates from the default file are loaded at this point; those in the directory are
  // looked up during verification, so an empty store need not mean there are no roots.
  if (sk_X509_OBJECT_num(X509_STORE_get0_objects(store.get())) > 0) return store;
  const char* dir = std::getenv(X509_get_default_cert_dir_env());
  std::error_code ignored;
  bool has_dir =
      !std::filesystem::is_empty(dir != nullptr ? dir : X509_get_default_cert_dir(), ignored);
  return has_dir ? store : nullptr;
}

tolvane::Result<std::shared_ptr<const Client>> ClientPool::build(bool follow, std::uint64_t seconds,
                                                                 std::shared_ptr<CookieJar> jar) {
  auto roots = load_system_roots();
  if (!roots) return fail(Failure::ClientNotBuilt);
  auto client = std::make_shared<Client>();
  client->trusted_roots = std::move(roots);
  client->follow_redirects = follow;
  client->connect_timeout = std::chrono::seconds(seconds);
  client->jar = std::move(jar);
  return std::shared_ptr<const Client>(std::move(client));
}

tolvane::Result<std::shared_ptr<const Client>> ClientPool::pooled_client(
    bool follow_redirects, std::uint64_t connect_seconds, std::shared_ptr<CookieJar> jar) {
  auto locked = clients_.lock();
  if (!locked) return fail(Failure::PoolLocked);
  auto& map = **locked;
  // The address can stand for the jar, since the pooled client keeps the jar alive and the address
  // cannot be reused while the entry exists.
  Key key{follow_redirects, connect_seconds, reinterpret_cast<std::uintptr_t>(jar.get())};
  if (auto hit = map.find(key); hit != map.end()) return hit->second;
  // Building comes before evicting, so a failed build costs no entry. The entry evicted is the
  // lowest key, not the oldest: clients that follow no redirects go first, and among them the
  // shortest connect time-out.
  auto built = build(follow_redirects, connect_seconds, std::move(jar));
  if (!built) return built;
  // Running sends keep their own handles to an evicted client and finish normally.
  if (map.size() >= kMaxPooledClients) map.erase(map.begin());
  map.emplace(key, *built);
  return built;
}

void ClientPool::purge(const CookieJar* jar) {
  auto locked = clients_.lock();
  if (!locked) return;
  std::erase_if(**locked, [jar](const auto& entry) { return entry.second->jar.get() == jar; });
}

std::size_t ClientPool::size() {
  auto locked = clients_.lock();
  return locked ? (*locked)->size() : 0;
}

ClientPool& clients() {
  static ClientPool* pool = new ClientPool();  // lives until the process exits
  return *pool;
}

}  // namespace engine
