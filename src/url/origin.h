// Origins of URLs as the WHATWG URL Standard defines them, and the
// same-origin comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "url/host.h"
#include "url/scheme.h"
#include "url/url.h"

namespace url {

// A tuple origin (scheme, host, port), or an opaque origin when `opaque`.
// `port` is null when the URL used its scheme's default port.
struct Origin {
  bool opaque = true;
  std::string scheme;
  Host host = EmptyHost{};
  std::optional<std::uint16_t> port;
};

// The URL's origin: a tuple for http(s), ws(s) and ftp URLs; for blob URLs the
// origin of the URL in their path when that is http(s) or file; opaque otherwise
// (file URLs included).
Origin origin_of(const Url& url);

// "scheme://host[:port]", or "null" for an opaque origin.
std::string serialize_origin(const Origin& origin);

// Whether both URLs have the same tuple origin, with each port compared after
// applying its scheme's default. Opaque origins are never the same as anything.
bool same_origin(const Url& a, const Url& b);

}  // namespace url
