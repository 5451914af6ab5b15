// Host parsing beyond the web-platform-tests data: the IDNA corners where
// libidn2's IDNA2008 rules differ from UTS #46 as the URL parser uses it, and
// IP address forms.
#include "url/host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct HostCase {
  std::string input;
  std::optional<std::string> expected;  // serialized host; null for failure
};

void check(const std::vector<HostCase>& cases, bool is_opaque = false) {
  for (const auto& c : cases) {
    const auto host = url::parse_host(c.input, is_opaque);
    if (!c.expected) {
      EXPECT_FALSE(host.ok()) << c.input << " gave " << url::serialize_host(*host);
    } else if (!host.ok()) {
      ADD_FAILURE() << c.input << " failed: " << host.error();
    } else {
      EXPECT_EQ(url::serialize_host(*host), *c.expected) << c.input;
    }
  }
}

TEST(Host, AsciiDomainsAreLowercasedWithoutIdnaRules) {
  check({
      {"EXAMPLE.com", "example.com"},
      {"a-.b", "a-.b"},
      {"-a.b", "-a.b"},
      {"ab--c.d", "ab--c.d"},
      {"under_score.test", "under_score.test"},
      {std::string(100, 'a') + ".test", std::string(100, 'a') + ".test"},
      {"a..b.", "a..b."},
  });
}

TEST(Host, HyphensDoNotMatterInInternationalLabels) {
  check({
      {"ü-.com", "xn----dha.com"},
      {"-ü.com", "xn----eha.com"},
      {"ab--ü.com", "xn--ab---3ra.com"},
      {"Ａ-.com", "a-.com"},
      {"ｘｎ--zca.com", "xn--zca.com"},
  });
}

TEST(Host, SymbolsValidUnderUts46AreAccepted) {
  check({
      {"☕.us", "xn--53h.us"},
      {"💩.la", "xn--ls8h.la"},
      {"i❤.ws", "xn--i-7iq.ws"},
      {"☕\uFE0F.us", "xn--53h.us"},  // variation selectors are ignored
      {"xn--ls8h.la", "xn--ls8h.la"},
      {"\u2190\u0338.com", std::nullopt},  // would compose to U+219A; refused
  });
}

TEST(Host, PunycodeLabelsMustDecodeToValidMappedLabels) {
  check({
      {"XN--ZCA.com", "xn--zca.com"},
      {"xn--fa-hia.de", "xn--fa-hia.de"},
      {"xn--", std::nullopt},
      {"xn--a", std::nullopt},
      {"xn--abc-", std::nullopt},      // decodes to ASCII only
      {"xn--u-ccb", std::nullopt},     // decodes to a decomposed ü (not NFC)
      {"xn--ab--c", std::nullopt},     // not Punycode
      {"xn--xn--zca-", std::nullopt},  // not Punycode either
  });
}

TEST(Host, DeviationCharactersAreKept) {
  check({
      {"faß.de", "xn--fa-hia.de"},
      {"βόλος.gr", "xn--nxasmm1c.gr"},
      {"ΒΌΛΟΣ.gr", "xn--nxasmq6b.gr"},  // final sigma only where written
  });
}

TEST(Host, JoinersFollowContextRules) {
  check({
      {"a\u200Db", std::nullopt},
      {"a\u200Cb", std::nullopt},
      {"\u0915\u094D\u200C\u0937", "xn--11b2ezcs70k"},  // ZWNJ after a virama
  });
}

TEST(Host, BidiRuleAppliesToEveryLabelOfARightToLeftDomain) {
  check({
      {"a.\u05D0", "a.xn--4db"},
      {"a1.\u05D0", "a1.xn--4db"},
      {"1.\u05D0", std::nullopt},
      {"a-.\u05D0", std::nullopt},
      {"ü-.\u05D0", std::nullopt},
      {"\u05D0-", std::nullopt},
      {"\u05D0\u05D1--\u05D2", "xn-----uldeh"},
      {"\u05D0☃\u05D1", "xn--4dbc938v"},
      {"☃\u05D0", std::nullopt},
      {"a☃.\u05D0", std::nullopt},
      {"\u0661\u0662\u0663", std::nullopt},  // Arabic-Indic digits cannot start a label
      {"a\u0661", std::nullopt},
  });
}

TEST(Host, FailuresAndForbiddenCodePoints) {
  check({
      {"\u00AD", std::nullopt},  // ignored code point leaves nothing
      {"a%41", "aa"},            // decoded, then lowercased
      {"a%25b", std::nullopt},   // "%" is forbidden once decoded
      {"％４１.com", std::nullopt},
      {"a b", std::nullopt},
      {"a<b", std::nullopt},
      {"\xEF\xBF\xBD", std::nullopt},
  });
}

TEST(Host, IpAddresses) {
  check({
      {"127.0.0.1", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"017700000001", "127.0.0.1"},
      {"4294967295", "255.255.255.255"},
      {"4294967296", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1.256.3.4", std::nullopt},
      {"1.2.3.09", std::nullopt},
      {"example.0x", std::nullopt},  // ends in a number, but not an address
      {"[::]", "[::]"},
      {"[0:0:0:0:0:0:0:1]", "[::1]"},
      {"[1:0:0:2:0:0:0:3]", "[1:0:0:2::3]"},
      {"[1:0:0:2:0:0:3:4]", "[1::2:0:0:3:4]"},
      {"[::ffff:192.168.0.1]", "[::ffff:c0a8:1]"},
      {"[ABCD::EF]", "[abcd::ef]"},
      {"[1:2:3:4:5:6:7:8:9]", std::nullopt},
      {"[1::2::3]", std::nullopt},
      {"[::1", std::nullopt},
      {"[::01.2.3.4]", std::nullopt},
  });
}

TEST(Host, OpaqueHostsArePercentEncodedOnly) {
  check(
      {
          {"ÜBER.example", "%C3%9CBER.example"},
          {"a%20b", "a%20b"},
          {"a b", std::nullopt},
          {"", ""},
          {"[::1]", "[::1]"},
      },
      true);
}

}  // namespace
