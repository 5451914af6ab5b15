// The host parser and serializer.
#include "url/host.h"

#include "url/idna.h"
#include "url/ip_address.h"
#include "url/percent_encode.h"
#include "url/utf8.h"

namespace url {
namespace {

bool is_forbidden_host_code_point(char c) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the length; read as a plain C string, the set would end at its leading
  // NUL.
  static constexpr std::string_view kForbidden = "\0\t\n\r #/:<>?@[\\]^|"sv;
  return kForbidden.find(c) != std::string_view::npos;
}

tolvane::Result<Host> parse_bracketed(std::string_view input) {
  if (!input.ends_with(']')) return tolvane::fail("IPv6 address is missing its ']'");
  // The caller has seen a leading "[", so a trailing "]" means at least two characters and the
  // subtraction cannot wrap.
  auto address = parse_ipv6(input.substr(1, input.size() - 2));
  if (!address.ok()) return tolvane::Error{address.error()};
  return Host{*address};
}

// The opaque-host parser: refuse forbidden host code points, encode the rest.
tolvane::Result<Host> parse_opaque(std::string_view input) {
  // "%" is not in the forbidden set, so existing percent-escapes pass this test.
  for (const char c : input) {
    if (is_forbidden_host_code_point(c)) return tolvane::fail("host has a forbidden code point");
  }
  return Host{OpaqueHost{percent_encode(input, EncodeSet::c0_control)}};
}

}  // namespace

tolvane::Result<Host> parse_host(std::string_view input, bool is_opaque) {
  // Tested before is_opaque, so a bracketed address parses the same way for both kinds of URL.
  if (input.starts_with('[')) return parse_bracketed(input);
  if (is_opaque) return parse_opaque(input);
  // Decoding comes first so that escaped letters take part in domain mapping: "ex%61mple" is
  // handled as "example".
  const std::string domain = utf8::sanitize(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (!ascii.ok()) return tolvane::Error{ascii.error()};
  if (!ends_in_a_number(*ascii)) return Host{Domain{std::move(*ascii)}};
  auto address = parse_ipv4(*ascii);
  if (!address.ok()) return tolvane::Error{address.error()};
  return Host{*address};
}

std::string serialize_host(const Host& host) {
  if (const auto* domain = std::get_if<Domain>(&host)) return domain->name;
  if (const auto* ipv4 = std::get_if<Ipv4Address>(&host)) return serialize_ipv4(*ipv4);
  if (const auto* ipv6 = std::get_if<Ipv6Address>(&host)) return '[' + serialize_ipv6(*ipv6) + ']';
  if (const auto* opaque = std::get_if<OpaqueHost>(&host)) return opaque->text;
  // EmptyHost matches none of the branches above and ends here.
  return "";
}

}  // namespace url
