#include "engine/cookie_jar.h"

#include <curl/curl.h>

namespace engine {
namespace {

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
  curl_share_setopt(share_, CURLSHOPT_USERDATA, &locks_);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_PSL);
}

CookieJar::~CookieJar() {
  curl_share_cleanup(share_);
}

void CookieJar::store(const std::vector<std::string>& cookie_lines) {
  JarHandle handle(share_);
  for (const auto& line : cookie_lines)
    curl_easy_setopt(handle.easy, CURLOPT_COOKIELIST, line.c_str());
}

}  // namespace engine
