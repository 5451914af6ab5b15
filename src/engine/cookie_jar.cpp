/*
 * Wraps a libcurl share object so that every handle attached to it works on one set of cookies.
 * header_for and store each open a short-lived JarHandle on the share, to list the cookies or add
 * to them; cookie_header then decides which of the listed cookies fit a request. The mutexes in
 * locks_ guard the share through the two callbacks.
 */
#include "engine/cookie_jar.h"

#include <curl/curl.h>

#include <ctime>
#include <variant>

#include "engine/cookie_match.h"

namespace engine {
namespace {

// The access kind is ignored, so readers exclude each other too. unlock must pick its mutex by the
// same index.
void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<std::array<std::mutex, 8>*>(user)->at(static_cast<std::size_t>(data) % 8).lock();
}

void unlock(CURL*, curl_lock_data data, void* user) {
  static_cast<std::array<std::mutex, 8>*>(user)->at(static_cast<std::size_t>(data) % 8).unlock();
}

// A handle that only reads or writes the jar, never transfers.
struct JarHandle {
  explicit JarHandle(CURLSH* share) : easy(curl_easy_init()) {
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
  ~JarHandle() { curl_easy_cleanup(easy); }
  CURL* easy;
};

}  // namespace

CookieJar::CookieJar() : share_(curl_share_init()) {
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
  // libcurl keeps this pointer, so the jar must stay at one address.
  curl_share_setopt(share_, CURLSHOPT_USERDATA, &locks_);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_PSL);
}

CookieJar::~CookieJar() {
  // Handles attached to the share must be gone by now, as libcurl refuses to free a share in use.
  curl_share_cleanup(share_);
}

std::optional<std::string> CookieJar::header_for(const url::Url& target) const {
  std::vector<std::string> lines;
  {
    // The lines are copied out, so the list and the handle can go before matching starts.
    JarHandle handle(share_);
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(handle.easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
      for (curl_slist* item = list; item != nullptr; item = item->next)
        lines.emplace_back(item->data);
    }
    curl_slist_free_all(list);
  }
  if (lines.empty()) return std::nullopt;
  CookieTarget where;
  where.host = url::hostname(target);
  where.host_is_ip = target.host && (std::holds_alternative<url::Ipv4Address>(*target.host) ||
                                     std::holds_alternative<url::Ipv6Address>(*target.host));
  where.path = url::pathname(target);
  // Secure cookies go to https and, as in browsers, to the loopback host.
  where.secure = target.scheme == "https" || where.host == "localhost" ||
                 where.host == "127.0.0.1" || where.host == "[::1]";
  return cookie_header(lines, where, static_cast<std::int64_t>(std::time(nullptr)));
}

void CookieJar::store(const std::vector<std::string>& cookie_lines) {
  JarHandle handle(share_);
  for (const auto& line : cookie_lines)
    curl_easy_setopt(handle.easy, CURLOPT_COOKIELIST, line.c_str());
}

}  // namespace engine
