// Hosts of the WHATWG URL Standard: the kinds a URL's host can be, the host
// parser and the host serializer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "support/result.h"

namespace url {

// An ASCII domain, already through domain to ASCII (lowercase, punycoded).
struct Domain {
  std::string name;
  bool operator==(const Domain&) const = default;
};

// An IPv4 address as one 32-bit number (first octet in the high byte).
struct Ipv4Address {
  std::uint32_t value = 0;
  bool operator==(const Ipv4Address&) const = default;
};

// An IPv6 address as eight 16-bit pieces.
struct Ipv6Address {
  std::array<std::uint16_t, 8> pieces{};
  bool operator==(const Ipv6Address&) const = default;
};

// The host of a non-special URL, kept percent-encoded as written.
struct OpaqueHost {
  std::string text;
  bool operator==(const OpaqueHost&) const = default;
};

// The empty host (file URLs without a host, "sc://" and the like).
struct EmptyHost {
  bool operator==(const EmptyHost&) const = default;
};

using Host = std::variant<Domain, Ipv4Address, Ipv6Address, OpaqueHost, EmptyHost>;

// The host parser: `input` is the host text between the authority delimiters
// (UTF-8, may contain percent-escapes). Opaque parsing is for non-special URLs.
tolvane::Result<Host> parse_host(std::string_view input, bool is_opaque);

// The host serializer: dotted decimal, "[" compressed IPv6 "]", or the text.
std::string serialize_host(const Host& host);

// Serializers for the address kinds alone (IPv6 without brackets).
std::string serialize_ipv4(Ipv4Address address);
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace url
