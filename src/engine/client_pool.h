// CLIENTS: the process-wide pool of configured HTTP clients, one per combination of redirect
// behaviour, connect time-out and cookie jar, so sends with the same settings share one client.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/cookie_jar.h"
#include "support/guarded.h"
#include "support/result.h"

struct x509_store_st;

namespace engine {

inline constexpr std::size_t kMaxPooledClients = 32;

// One configured client. Handles are shared; a client bound to a jar keeps the jar alive.
struct Client {
  bool follow_redirects = false;  // true: the same-origin redirect policy; false: none
  std::chrono::seconds connect_timeout{0};
  std::shared_ptr<CookieJar> jar;                // null: cookies neither stored nor sent
  std::shared_ptr<x509_store_st> trusted_roots;  // the system's roots, read when built
};

class ClientPool {
 public:
  ClientPool() = default;

  // The pooled client for these settings, built and added on a miss (evicting one entry when 32
  // are held). The lock is held across the build, so one key never gets two clients.
  tolvane::Result<std::shared_ptr<const Client>> pooled_client(bool follow_redirects,
                                                               std::uint64_t connect_seconds,
                                                               std::shared_ptr<CookieJar> jar);

  // Removes every client bound to `jar`; a broken lock removes nothing.
  void purge(const CookieJar* jar);

  // Entries held now (0 when the lock is broken).
  std::size_t size();

 private:
  using Key = std::tuple<bool, std::uint64_t, std::uintptr_t>;
  tolvane::Result<std::shared_ptr<const Client>> build(bool follow, std::uint64_t seconds,
                                                       std::shared_ptr<CookieJar> jar);

  tolvane::Guarded<std::map<Key, std::shared_ptr<const Client>>> clients_;
};

// The process-wide pool, created empty on first use and never freed.
ClientPool& clients();

// The root certificates of the system's OpenSSL trust store (its default file and directory,
// or those SSL_CERT_FILE and SSL_CERT_DIR name), read now; null when none can be had.
std::shared_ptr<x509_store_st> load_system_roots();

}  // namespace engine
