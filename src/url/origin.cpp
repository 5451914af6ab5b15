/*
 * Derives origins from parsed URLs, writes them as text and compares them. origin() and
 * same_origin() both rest on origin_of(), which parses the path of a blob URL as a URL of its own
 * and falls back to an opaque Origin when no tuple applies.
 */
#include "url/origin.h"

namespace url {
namespace {

bool has_tuple_origin(std::string_view scheme) {
  return scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
         scheme == "wss";
}

// A blob URL's origin is the origin of the URL its path spells, if that is
// an http(s) or file URL.
Origin blob_origin(const Url& url) {
  const auto inner = parse(pathname(url));
  if (!inner.ok()) return Origin{};
  // Nested blob URLs stop here, so origin_of() recurses one level at most. A file URL passes this
  // test but still comes back opaque, as it has no tuple origin.
  const std::string& scheme = inner->scheme;
  if (scheme != "http" && scheme != "https" && scheme != "file") return Origin{};
  return origin_of(*inner);
}

}  // namespace

Origin origin_of(const Url& url) {
  if (url.scheme == "blob") return blob_origin(url);
  if (!has_tuple_origin(url.scheme) || !url.host) return Origin{};
  return Origin{false, url.scheme, *url.host, url.port};
}

std::string serialize_origin(const Origin& origin) {
  if (origin.opaque) return "null";
  std::string out = origin.scheme + "://" + serialize_host(origin.host);
  if (origin.port) out += ':' + std::to_string(*origin.port);
  return out;
}

std::string origin(const Url& url) {
  return serialize_origin(origin_of(url));
}

bool same_origin(const Url& a, const Url& b) {
  const Origin first = origin_of(a);
  const Origin second = origin_of(b);
  if (first.opaque || second.opaque) return false;
  const auto effective_port = [](const Origin& o) {
    return o.port ? o.port : default_port(o.scheme);
  };
  return first.scheme == second.scheme && first.host == second.host &&
         effective_port(first) == effective_port(second);
}

}  // namespace url
