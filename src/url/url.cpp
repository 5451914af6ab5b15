// The URL serializer and the URL API getters.
#include "url/url.h"

#include "url/scheme.h"

namespace url {
namespace {

// Each segment brings its own "/": no segments give "", one empty segment gives "/", and "a"
// followed by an empty one gives "/a/".
std::string serialize_path(const Path& path) {
  if (const auto* opaque = std::get_if<OpaquePath>(&path)) return *opaque;
  std::string out;
  for (const auto& segment : std::get<PathSegments>(path)) {
    out += '/';
    out += segment;
  }
  return out;
}

// A host-less URL whose path starts with an empty segment would serialize as
// "scheme://..." and reparse with a host; "/." keeps the path a path.
bool needs_path_guard(const Url& url) {
  if (url.host || url.has_opaque_path()) return false;
  const auto& segments = std::get<PathSegments>(url.path);
  // A single empty segment is just "/", which cannot be mistaken for an authority; an empty one
  // followed by "a" would give "//a".
  return segments.size() > 1 && segments.front().empty();
}

}  // namespace

bool Url::is_special() const {
  return is_special_scheme(scheme);
}

std::string href(const Url& url, bool exclude_fragment) {
  std::string out = url.scheme + ':';
  if (url.host) {
    out += "//";
    // A password without a username still needs the "@" and is written as ":password@".
    if (url.includes_credentials()) {
      out += url.username;
      if (!url.password.empty()) out += ':' + url.password;
      out += '@';
    }
    out += host(url);
  }
  if (needs_path_guard(url)) out += "/.";
  out += serialize_path(url.path);
  // Tests presence, not content: an empty query keeps its "?", so "a:b?" and "a:b" stay different
  // URLs.
  if (url.query) out += '?' + *url.query;
  if (!exclude_fragment && url.fragment) out += '#' + *url.fragment;
  return out;
}

std::string protocol(const Url& url) {
  return url.scheme + ':';
}

std::string username(const Url& url) {
  return url.username;
}

std::string password(const Url& url) {
  return url.password;
}

std::string host(const Url& url) {
  if (!url.host) return "";
  std::string out = serialize_host(*url.host);
  // The port is null when it is the scheme's default, so the default is not written.
  if (url.port) out += ':' + std::to_string(*url.port);
  return out;
}

std::string hostname(const Url& url) {
  return url.host ? serialize_host(*url.host) : "";
}

std::string port(const Url& url) {
  return url.port ? std::to_string(*url.port) : "";
}

// Leaves out the "/." guard, which belongs only to the full serialization.
std::string pathname(const Url& url) {
  return serialize_path(url.path);
}

std::string search(const Url& url) {
  // Unlike href(), treats an empty query like an absent one and returns "" for both.
  return url.query && !url.query->empty() ? '?' + *url.query : "";
}

std::string hash(const Url& url) {
  return url.fragment && !url.fragment->empty() ? '#' + *url.fragment : "";
}

}  // namespace url
