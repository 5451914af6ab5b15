// Which of a jar's cookies a request carries, and the cookie header they make: RFC 6265's
// domain, path, secure and expiry rules over the jar's cookie-list lines (the Netscape format
// the HTTP client lists and loads), in the client's own order and within its limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where a request goes, as cookie matching sees it.
struct CookieTarget {
  std::string host;  // the URL's host as serialised (lower-case; an IPv6 address in brackets)
  bool host_is_ip = false;
  std::string path;     // the URL's path, without query or fragment
  bool secure = false;  // https, or a loopback host
};

// The cookie header value for `target` from the jar's lines, or nothing when no cookie applies.
// Cookies with longer paths come first, then longer domains, then longer names; the jar's own
// order decides the rest. At most 150 cookies and 8,190 bytes are sent, as the client's own
// cookie engine allows. `now` is in seconds since the epoch.
std::optional<std::string> cookie_header(const std::vector<std::string>& jar_lines,
                                         const CookieTarget& target, std::int64_t now);

// The identity of a cookie-list line: domain, host-only flag, path and name. Two lines with one
// key describe the same cookie.
std::string cookie_key(std::string_view line);

}  // namespace engine
