// A cookie jar shared by every send of one cookie scope: the HTTP client's cookie store (with
// public-suffix rules), safe to use from several transfers at once.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

typedef void CURLSH;

namespace engine {

class CookieJar {
 public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // The share handle a transfer attaches to read and store the jar's cookies.
  CURLSH* share() const { return share_; }

  // Adds cookies given as the client's cookie-list lines (Netscape format).
  void store(const std::vector<std::string>& cookie_lines);

 private:
  CURLSH* share_;
  std::array<std::mutex, 8> locks_;  // one per kind of shared data
};

}  // namespace engine
