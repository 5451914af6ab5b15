// Host parsing beyond the web-platform-tests data: the IDNA corners where
// libidn2's IDNA2008 rules differ from UTS #46 as the URL parser uses it, and
// IP address forms.
#include "url/host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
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

// Labels of ASCII digits alone have no direction of their own and stand beside
// right-to-left labels in either order; a digit still cannot start any other label
// of such a domain.
TEST(Host, DigitOnlyLabelsMayJoinARightToLeftDomain) {
  check({
      {"1.\u05D0", "1.xn--4db"},
      {"\u05D0.1.com", "xn--4db.1.com"},
      {"123.\u0627\u06CC\u0631\u0627\u0646", "123.xn--mgba3a4f16a"},
      {"0.xn--mgba3a4f16a", "0.xn--mgba3a4f16a"},
      {"\uFF11\uFF12.\u05D0", "12.xn--4db"},  // fullwidth digits map to ASCII ones
      {"\u05D0.1", std::nullopt},             // ends in a number: not an IPv4 address
      {"\u05D01.com", "xn--1-zhc.com"},       // right-to-left label ending in digits
      {"1\u05D0.com", std::nullopt},          // right-to-left label starting with one
      {"0a.\u05D0", std::nullopt},
      {"1-2.\u05D0", std::nullopt},
      {"a\u05D0.1", std::nullopt},
      {"a\u05D0.1.com", std::nullopt},
  });
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// VerifyDnsLength is off: no limit on the length of a label or of the domain,
// before or after Punycode. The label checks still apply to long labels.
TEST(Host, LabelsAndDomainsOfAnyLength) {
  const std::string digits = repeat("0123456789", 6) + "0123";
  const std::string bucher = "xn--bcher" + digits.substr(0, 60) + "-4xg";
  const std::string u_and_60_a = "\u00FC" + std::string(60, 'a');
  const std::string u_and_60_a_encoded = "xn--" + std::string(60, 'a') + "-egg";
  check({
      {std::string(64, 'a') + ".\u00FC", std::string(64, 'a') + ".xn--tda"},
      {"b\u00FCcher" + digits.substr(0, 60), bucher},
      {"B\u00DCCHER" + digits.substr(0, 60), bucher},
      {"bu\u0308cher" + digits.substr(0, 60), bucher},  // composed across the whole label
      {bucher, bucher},
      {"fa\u00DF" + digits + "456789", "xn--fa" + digits + "456789-hxf"},
      {"\u0915\u094D\u200C\u0937" + digits, "xn--" + digits + "-fu0jy8ed0bj745g"},
      {"ab--\u00FC" + digits + "-", "xn--ab--" + digits + "--edh"},
      {repeat("\uFF21", 70), std::string(70, 'a')},  // fullwidth "A"
      {repeat("\u05D0\u05D1\u05D2\u05D3", 20),
       "xn--4db" + std::string(19, 'a') + 'c' + std::string(19, 'b') + 'd' + std::string(19, 'c') +
           'e' + std::string(19, 'd')},
      {repeat("\u00FC", 300), "xn--tda" + std::string(299, 'a')},
      {repeat(u_and_60_a + '.', 4) + u_and_60_a,  // 344 octets once encoded
       repeat(u_and_60_a_encoded + '.', 4) + u_and_60_a_encoded},
      {std::string(70, 'a') + "\u05D0", std::nullopt},
      {"\u05D0" + digits + "a", std::nullopt},
      {"a\u200Db" + digits, std::nullopt},
      {"\u0301" + digits + "\u00FC", std::nullopt},
      {"xn--bucher" + digits.substr(0, 60) + "-sp9a", std::nullopt},  // decomposed "ü"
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
