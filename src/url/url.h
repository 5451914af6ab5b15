// URL records as the WHATWG URL Standard defines them: the basic URL parser,
// the URL serializer and the getters of the URL API.
//
// All text is UTF-8. Invalid UTF-8 in the input is read as U+FFFD. Failures come
// back as errors, never as exceptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/result.h"
#include "url/host.h"

namespace url {

// A URL's path: a list of segments, or a single opaque string for URLs such
// as "mailto:someone" or "data:text/plain,hi".
using PathSegments = std::vector<std::string>;
using OpaquePath = std::string;
using Path = std::variant<PathSegments, OpaquePath>;

// The URL record. Fields hold the already-encoded forms the parser produces;
// a caller may edit them (for instance replace `query` with an encoded string,
// or clear `username` and `password`) and serialize again with href().
struct Url {
  std::string scheme;  // lowercase, without the ":"
  std::string username;
  std::string password;
  std::optional<Host> host;
  std::optional<std::uint16_t> port;  // null when absent or the scheme's default
  Path path = PathSegments{};
  std::optional<std::string> query;     // without the "?"
  std::optional<std::string> fragment;  // without the "#"

  bool is_special() const;
  bool has_opaque_path() const { return std::holds_alternative<OpaquePath>(path); }
  bool includes_credentials() const { return !username.empty() || !password.empty(); }
};

// The URL serializer; with exclude_fragment the "#..." part is left out.
std::string href(const Url& url, bool exclude_fragment = false);

// The getters of the URL API, each returning what the attribute of the same
// name returns.
std::string protocol(const Url& url);  // "https:"
std::string username(const Url& url);
std::string password(const Url& url);
std::string host(const Url& url);      // hostname plus ":port" when there is a port
std::string hostname(const Url& url);  // "" when there is no host
std::string port(const Url& url);      // "" or the decimal port
std::string pathname(const Url& url);
std::string search(const Url& url);  // "" or "?" + query
std::string hash(const Url& url);    // "" or "#" + fragment
std::string origin(const Url& url);  // the serialized origin; "null" when opaque

// The basic URL parser. `base` resolves relative input; a null base means the
// input must be absolute.
tolvane::Result<Url> parse(std::string_view input, const Url* base = nullptr);

}  // namespace url
