/*
 * Picks the cookies a request carries and joins them into a header value. cookie_header parses
 * each jar line with parse_line, keeps those that pass applies, sorts them from most to least
 * specific and joins them until a limit is reached. A Cookie holds views into its line, so the
 * line must outlive it. cookie_key uses the same parser to name the cookie a line describes.
 */
#include "engine/cookie_match.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engine {
namespace {

constexpr std::size_t kMaxCookiesSent = 150;
constexpr std::size_t kMaxCookieHeader = 8190;
constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// One line of the client's cookie list: domain, tailmatch, path, secure, expires, name, value.
struct Cookie {
  std::string_view domain;  // without a leading dot
  bool tailmatch = false;   // false: host-only
  std::string_view path;
  bool secure = false;
  std::int64_t expires = 0;  // 0: a session cookie
  std::string_view name;
  std::string_view value;
};

std::optional<Cookie> parse_line(std::string_view line) {
  // The marker sits directly before the domain and would otherwise become part of it.
  if (line.starts_with(kHttpOnlyPrefix)) line.remove_prefix(kHttpOnlyPrefix.size());
  std::array<std::string_view, 7> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The last field takes the rest of the line, so a value may contain tabs; a line with fewer
    // than six tabs is refused.
    std::size_t tab = i + 1 < fields.size() ? line.find('\t') : line.size();
    if (tab == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(std::min(line.size(), tab + 1));
  }
  Cookie cookie;
  cookie.domain = fields[0];
  if (cookie.domain.starts_with('.')) cookie.domain.remove_prefix(1);
  cookie.tailmatch = fields[1] == "TRUE";
  cookie.path = fields[2];
  cookie.secure = fields[3] == "TRUE";
  auto [end, error] =
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), cookie.expires);
  // The whole field must be a number, so an empty one or 12x refuses the line.
  if (error != std::errc() || end != fields[4].data() + fields[4].size()) return std::nullopt;
  cookie.name = fields[5];
  cookie.value = fields[6];
  return cookie;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool domain_matches(const Cookie& cookie, const CookieTarget& target) {
  std::string_view host = target.host;
  // An IP address has no parent domains, so only an exact match counts for it, as for a host-only
  // cookie.
  if (!cookie.tailmatch || target.host_is_ip) return equal_ignoring_case(host, cookie.domain);
  if (host.size() < cookie.domain.size()) return false;
  std::string_view tail = host.substr(host.size() - cookie.domain.size());
  // For host api.example.com and domain example.com the tail starts at 4 and host[3] is a dot, so
  // they match; badexample.com has a "d" before the tail and does not.
  return equal_ignoring_case(tail, cookie.domain) &&
         (host.size() == cookie.domain.size() || host[host.size() - tail.size() - 1] == '.');
}

// RFC 6265 path-match, with the cookie's path taken as the client keeps it: a trailing slash
// does not count.
bool path_matches(std::string_view cookie_path, std::string_view request_path) {
  while (cookie_path.size() > 1 && cookie_path.back() == '/') cookie_path.remove_suffix(1);
  if (cookie_path.empty() || cookie_path == "/") return true;
  if (request_path.empty() || request_path.front() != '/') request_path = "/";
  if (!request_path.starts_with(cookie_path)) return false;
  // A cookie path of /docs covers /docs and /docs/a but not /docsx.
  return request_path.size() == cookie_path.size() || request_path[cookie_path.size()] == '/';
}

bool applies(const Cookie& cookie, const CookieTarget& target, std::int64_t now) {
  // A cookie whose expiry equals `now` is no longer sent.
  return (cookie.expires == 0 || cookie.expires > now) && (!cookie.secure || target.secure) &&
         domain_matches(cookie, target) && path_matches(cookie.path, target.path);
}

}  // namespace

std::optional<std::string> cookie_header(const std::vector<std::string>& jar_lines,
                                         const CookieTarget& target, std::int64_t now) {
  std::vector<Cookie> matches;
  for (const auto& line : jar_lines) {
    auto cookie = parse_line(line);
    if (cookie && applies(*cookie, target, now)) matches.push_back(*cookie);
  }
  std::stable_sort(matches.begin(), matches.end(), [](const Cookie& a, const Cookie& b) {
    if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();
    if (a.domain.size() != b.domain.size()) return a.domain.size() > b.domain.size();
    return a.name.size() > b.name.size();
  });
  // Cut after sorting, so the least specific cookies are the ones left out.
  if (matches.size() > kMaxCookiesSent) matches.resize(kMaxCookiesSent);
  std::string header;
  for (const auto& cookie : matches) {
    // The length the header would reach: with a=1 in it, adding b=22 gives 3 + 2 + 1 + 1 + 2 = 9.
    // The first cookie that does not fit ends the header, and later, shorter ones are not tried.
    std::size_t grown =
        header.size() + (header.empty() ? 0 : 2) + cookie.name.size() + 1 + cookie.value.size();
    if (grown >= kMaxCookieHeader) break;
    if (!header.empty()) header += "; ";
    header.append(cookie.name).append("=").append(cookie.value);
  }
  if (header.empty()) return std::nullopt;
  return header;
}

std::string cookie_key(std::string_view line) {
  auto cookie = parse_line(line);
  // A line that does not parse serves as its own key.
  if (!cookie) return std::string(line);
  std::string key;
  key.append(cookie->domain).append(cookie->tailmatch ? "\t1\t" : "\t0\t");
  key.append(cookie->path).append("\t").append(cookie->name);
  return key;
}

}  // namespace engine
