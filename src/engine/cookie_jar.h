// A cookie jar shared by every send of one cookie scope: the HTTP client's cookie store (with
// public-suffix rules), safe to use from several transfers at once.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "url/url.h"

typedef void CURLSH;

namespace engine {

class CookieJar {
 public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // The cookie header value a request to `target` carries, or nothing when no cookie applies.
  std::optional<std::string> header_for(const url::Url& target) const;

  // Adds cookies given as the client's cookie-list lines (Netscape format). A line that has
  // expired replaces the cookie it names, which removes it.
  void store(const std::vector<std::string>& cookie_lines);

 private:
  CURLSH* share_;
  std::array<std::mutex, 8> locks_;  // one per kind of shared data
};

}  // namespace engine
